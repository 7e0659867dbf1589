#pragma once

#include <juce_core/juce_core.h>

#include "ProgramSpawn.h"

#include <string>
#include <vector>

// A program run as a separate process, its two output streams kept apart.
struct ProgramRun
{
    int status = -1; // exit status, -1 when it could not be started or did not exit
    std::string out;
    std::string err;

    juce::StringArray outLines() const { return linesOf (out); }
    juce::StringArray errLines() const { return linesOf (err); }

    static juce::StringArray linesOf (const std::string& text)
    {
        juce::StringArray lines;
        lines.addLines (juce::String::fromUTF8 (text.data(), (int) text.size()));
        lines.removeEmptyStrings();
        return lines;
    }
};

// How a program is started: where its standard streams go and how long it may take.
struct RunSettings
{
    juce::String stdoutPath; // empty: a temporary file whose text is returned
    std::string stdinText; // what it reads on standard input
    double timeoutSeconds = 300.0; // then it is killed, and the run counts as not exited
};

// A file's exact bytes.
inline std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data.getSize() == 0 ? std::string() : std::string (static_cast<const char*> (data.getData()), data.getSize());
}

inline ProgramRun runProgram (const std::vector<std::string>& command, const RunSettings& settings = {})
{
    const auto outFile = settings.stdoutPath.isNotEmpty() ? juce::File (settings.stdoutPath) : juce::File::createTempFile ("vyr-run-out");
    const auto errFile = juce::File::createTempFile ("vyr-run-err");
    const auto inFile = juce::File::createTempFile ("vyr-run-in");
    inFile.create();
    if (! settings.stdinText.empty())
        inFile.replaceWithData (settings.stdinText.data(), settings.stdinText.size());

    ProgramRun run;
    run.status = waitForExit (spawnProgram (command, outFile, errFile, inFile), settings.timeoutSeconds);

    if (settings.stdoutPath.isEmpty())
    {
        run.out = bytesOf (outFile);
        outFile.deleteFile();
    }

    run.err = bytesOf (errFile);
    errFile.deleteFile();
    inFile.deleteFile();
    return run;
}

inline ProgramRun runProgram (const juce::StringArray& command, const RunSettings& settings = {})
{
    std::vector<std::string> bytes;
    for (const auto& argument : command)
        bytes.push_back (argument.toStdString());
    return runProgram (bytes, settings);
}

#ifdef _WIN32
// The analyser of this build, found from the test program's own place (under wine the
// build's absolute paths are not Windows paths).
inline const char* windowsAnalyserPath()
{
    static const auto path = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                 .getParentDirectory()
                                 .getChildFile (juce::String (VYR_ANALYZE_RELATIVE_PATH).replaceCharacter ('/', '\\'))
                                 .getFullPathName()
                                 .toStdString();
    return path.c_str();
}
#endif

inline ProgramRun runAnalyser (const juce::StringArray& arguments, const RunSettings& settings = {})
{
    juce::StringArray command { VYR_ANALYZE_PATH };
    command.addArray (arguments);
    return runProgram (command, settings);
}

// Arguments as bytes, for paths that are not valid UTF-8.
inline ProgramRun runAnalyserWithBytes (const std::vector<std::string>& arguments, const RunSettings& settings = {})
{
    std::vector<std::string> command { VYR_ANALYZE_PATH };
    command.insert (command.end(), arguments.begin(), arguments.end());
    return runProgram (command, settings);
}
