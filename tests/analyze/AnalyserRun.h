#pragma once

#include <juce_core/juce_core.h>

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

// Starts a program with its output streams sent to the given files; returns its process
// id, or -1 when it could not be started.
inline pid_t spawnProgram (const juce::StringArray& command, const juce::File& stdoutFile, const juce::File& stderrFile)
{
    std::vector<std::string> storage;
    for (const auto& argument : command)
        storage.push_back (argument.toStdString());

    std::vector<char*> argv;
    for (auto& argument : storage)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, stdoutFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, 2, stderrFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    pid_t pid = 0;
    const int spawned = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    return spawned == 0 ? pid : -1;
}

// The exit status, or -1 when the program did not exit normally.
inline int waitForExit (pid_t pid)
{
    int waitStatus = 0;
    if (pid < 0 || waitpid (pid, &waitStatus, 0) != pid || ! WIFEXITED (waitStatus))
        return -1;

    return WEXITSTATUS (waitStatus);
}

inline ProgramRun runProgram (const juce::StringArray& command)
{
    const auto outFile = juce::File::createTempFile ("vyr-run-out");
    const auto errFile = juce::File::createTempFile ("vyr-run-err");

    ProgramRun run;
    run.status = waitForExit (spawnProgram (command, outFile, errFile));
    run.out = outFile.loadFileAsString().toStdString();
    run.err = errFile.loadFileAsString().toStdString();
    outFile.deleteFile();
    errFile.deleteFile();
    return run;
}

inline ProgramRun runAnalyser (const juce::StringArray& arguments)
{
    juce::StringArray command { VYR_ANALYZE_PATH };
    command.addArray (arguments);
    return runProgram (command);
}
