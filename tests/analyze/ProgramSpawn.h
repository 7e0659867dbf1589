#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

#ifdef _WIN32
    #include <windows.h>

    #include <map>
    #include <sys/types.h>

namespace programspawn
{
// A Windows command line that the C runtime splits back into exactly these arguments.
inline std::wstring quoted (const std::wstring& argument)
{
    if (! argument.empty() && argument.find_first_of (L" \t\"") == std::wstring::npos)
        return argument;

    std::wstring text = L"\"";
    size_t backslashes = 0;

    for (const auto c : argument)
    {
        if (c == L'\\')
        {
            ++backslashes;
            continue;
        }

        text.append (c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }

    text.append (backslashes * 2, L'\\');
    return text + L"\"";
}

inline HANDLE openForChild (const juce::File& file, bool write)
{
    SECURITY_ATTRIBUTES inherit { sizeof (SECURITY_ATTRIBUTES), nullptr, TRUE };
    return CreateFileW (file.getFullPathName().toWideCharPointer(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

inline std::map<pid_t, HANDLE>& running()
{
    static std::map<pid_t, HANDLE> processes;
    return processes;
}
} // namespace programspawn

// Starts a program (arguments in UTF-8) with its output streams sent to the given files and
// its input read from another; returns its process id, or -1 when it could not be started.
inline pid_t spawnProgram (const std::vector<std::string>& command, const juce::File& stdoutFile, const juce::File& stderrFile, const juce::File& stdinFile = juce::File())
{
    std::wstring line;
    for (const auto& argument : command)
        line += (line.empty() ? L"" : L" ") + programspawn::quoted (juce::String::fromUTF8 (argument.data(), (int) argument.size()).toWideCharPointer());

    const auto input = stdinFile == juce::File() ? CreateFileW (L"NUL", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)
                                                 : programspawn::openForChild (stdinFile, false);
    SetHandleInformation (input, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    const auto output = programspawn::openForChild (stdoutFile, true);
    const auto errors = programspawn::openForChild (stderrFile, true);

    STARTUPINFOW startup {};
    startup.cb = sizeof (startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    PROCESS_INFORMATION process {};
    const bool started = CreateProcessW (nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process) != 0;

    for (auto handle : { input, output, errors })
        CloseHandle (handle);

    if (! started)
        return -1;

    CloseHandle (process.hThread);
    const auto id = (pid_t) process.dwProcessId;
    programspawn::running()[id] = process.hProcess;
    return id;
}

// The exit status, or -1 when the program did not exit within the time given (it is
// killed then).
inline int waitForExit (pid_t pid, double timeoutSeconds = 1.0e9)
{
    const auto found = programspawn::running().find (pid);

    if (found == programspawn::running().end())
        return -1;

    const auto process = found->second;
    programspawn::running().erase (found);
    const auto waitMs = timeoutSeconds > 1.0e6 ? INFINITE : (DWORD) (timeoutSeconds * 1000.0);
    DWORD status = 0;

    if (WaitForSingleObject (process, waitMs) != WAIT_OBJECT_0 || ! GetExitCodeProcess (process, &status))
    {
        TerminateProcess (process, 1);
        WaitForSingleObject (process, INFINITE);
        CloseHandle (process);
        return -1;
    }

    CloseHandle (process);
    return (int) status;
}
#else
    #include <csignal>
    #include <fcntl.h>
    #include <spawn.h>
    #include <sys/wait.h>

extern char** environ;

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

#endif

inline pid_t spawnProgram (const juce::StringArray& command, const juce::File& stdoutFile, const juce::File& stderrFile)
{
    std::vector<std::string> bytes;
    for (const auto& argument : command)
        bytes.push_back (argument.toStdString());
    return spawnProgram (bytes, stdoutFile, stderrFile);
}
