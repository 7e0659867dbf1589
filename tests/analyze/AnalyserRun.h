#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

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

// Starts a program with its output streams sent to the given files and its input read from
// another; returns its process id, or -1 when it could not be started.
inline pid_t spawnProgram (const std::vector<std::string>& command, const juce::File& stdoutFile, const juce::File& stderrFile, const juce::File& stdinFile = juce::File ("/dev/null"))
{
    std::vector<std::string> storage (command);
    std::vector<char*> argv;
    for (auto& argument : storage)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, stdinFile.getFullPathName().toRawUTF8(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, stdoutFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, 2, stderrFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    pid_t pid = 0;
    const int spawned = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    return spawned == 0 ? pid : -1;
}

inline pid_t spawnProgram (const juce::StringArray& command, const juce::File& stdoutFile, const juce::File& stderrFile)
{
    std::vector<std::string> bytes;
    for (const auto& argument : command)
        bytes.push_back (argument.toStdString());
    return spawnProgram (bytes, stdoutFile, stderrFile);
}

// The exit status, or -1 when the program did not exit normally or within the time given
// (it is killed then).
inline int waitForExit (pid_t pid, double timeoutSeconds = 1.0e9)
{
    if (pid < 0)
        return -1;

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutSeconds * 1000.0;
    int waitStatus = 0;

    for (;;)
    {
        const pid_t done = waitpid (pid, &waitStatus, WNOHANG);

        if (done == pid)
            return WIFEXITED (waitStatus) ? WEXITSTATUS (waitStatus) : -1;

        if (done < 0)
            return -1;

        if (juce::Time::getMillisecondCounterHiRes() > deadline)
        {
            kill (pid, SIGKILL);
            waitpid (pid, &waitStatus, 0);
            return -1;
        }

        juce::Thread::sleep (10);
    }
}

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
