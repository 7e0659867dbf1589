#include "analyzer/run/AnalysisWorker.h"

#include "analyzer/decode/FileAnalysis.h"
#include "analyzer/run/WorkerProtocol.h"

#if defined(_WIN32)

// Windows runs each file in the analyser's own process.
FileAnalysis analyseFile (const std::string& path, const AnalysisSettings& settings, std::atomic<float>* progress)
{
    return analyseFileHere (path, settings, progress);
}

int runAnalysisWorker (const char*)
{
    return 2;
}

#else

    #include <cerrno>
    #include <csignal>
    #include <cstring>
    #include <fcntl.h>
    #include <spawn.h>
    #include <sys/wait.h>
    #include <unistd.h>
    #include <utility>

    #if defined(__linux__)
        #include <sys/prctl.h>
    #endif

extern char** environ;

namespace
{
using namespace workerprotocol;

// The program this process runs, whatever name or path it was started by.
const char* ownProgram()
{
    #if defined(__linux__)
    return "/proc/self/exe";
    #else
    return nullptr;
    #endif
}

std::string signalName (int signal)
{
    const char* name = strsignal (signal);
    return name != nullptr ? std::string (name) : "signal " + std::to_string (signal);
}

// A write to a worker that just died raises SIGPIPE, which would end the analyser: it is
// held back for the write and then dropped.
bool writeWithoutSigpipe (int descriptor, const std::string& bytes)
{
    sigset_t pipeSignal, previous;
    sigemptyset (&pipeSignal);
    sigaddset (&pipeSignal, SIGPIPE);
    pthread_sigmask (SIG_BLOCK, &pipeSignal, &previous);

    const bool written = writeAll (descriptor, bytes);

    if (! written && errno == EPIPE)
    {
        const timespec noWait {};
        while (sigtimedwait (&pipeSignal, nullptr, &noWait) == SIGPIPE)
        {
        }
    }

    pthread_sigmask (SIG_SETMASK, &previous, nullptr);
    return written;
}

// One worker process, used by one thread of the analyser for one file after another.
class WorkerProcess
{
public:
    WorkerProcess() = default;
    WorkerProcess (const WorkerProcess&) = delete;
    WorkerProcess& operator= (const WorkerProcess&) = delete;
    ~WorkerProcess() { stop(); }

    // False when no worker could be started (then the file is analysed in this process).
    bool start()
    {
        if (pid > 0)
            return true;

        const char* program = ownProgram();
        int toWorker[2] = { -1, -1 }, fromWorker[2] = { -1, -1 };

        if (program == nullptr || ! openPipe (toWorker))
            return false;

        if (! openPipe (fromWorker))
        {
            closeBoth (toWorker);
            return false;
        }

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, toWorker[0], 0);
        posix_spawn_file_actions_adddup2 (&actions, fromWorker[1], 1);

        const auto parent = std::to_string (getpid());
        char* arguments[] = { const_cast<char*> ("vyr-key-analyze"), const_cast<char*> (analysisWorkerArgument), const_cast<char*> (parent.c_str()), nullptr };
        const int spawned = posix_spawn (&pid, program, &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy (&actions);

        ::close (toWorker[0]);
        ::close (fromWorker[1]);
        requests = toWorker[1];
        replies = fromWorker[0];

        if (spawned != 0)
        {
            pid = -1;
            stop();
            return false;
        }

        Message ready;
        if (! readMessage (replies, ready) || ready.type != MessageType::ready)
            startFailure = stop (true, true);

        return true;
    }

    // Analyses one file in the worker; a worker that dies meanwhile fails this file, and the
    // next file gets a new worker.
    FileAnalysis analyse (const std::string& path, const AnalysisSettings& settings, std::atomic<float>* progress)
    {
        Request request;
        request.path = path;
        request.settings.source = settings.source;
        request.settings.decoder = settings.decoder;
        request.settings.profile = settings.profile;
        request.traceSteps = (bool) settings.onTraceStep;

        if (! startFailure.empty())
            return failure (path, settings, std::exchange (startFailure, {}));

        if (writeWithoutSigpipe (requests, encodeRequest (request)))
        {
            for (Message message; readMessage (replies, message);)
            {
                if (message.type == MessageType::progress && progress != nullptr)
                    progress->store (message.progress);
                else if (message.type == MessageType::traceStep && settings.onTraceStep)
                    settings.onTraceStep (message.step);
                else if (message.type == MessageType::result)
                {
                    message.analysis.file = path;
                    message.analysis.profile = settings.profile;
                    return message.analysis;
                }
            }
        }

        return failure (path, settings, stop (false, true));
    }

private:
    static FileAnalysis failure (const std::string& path, const AnalysisSettings& settings, const std::string& reason)
    {
        FileAnalysis analysis;
        analysis.file = path;
        analysis.profile = settings.profile;
        analysis.error = "cannot be analysed: " + reason;
        return analysis;
    }

    // Both ends above the standard streams, which may be closed in the analyser: the worker
    // gets its ends as its standard input and output.
    static bool openPipe (int (&ends)[2])
    {
        if (pipe2 (ends, O_CLOEXEC) != 0)
            return false;

        for (auto& end : ends)
        {
            if (end > 2)
                continue;

            const int moved = fcntl (end, F_DUPFD_CLOEXEC, 3);
            ::close (end);
            end = moved;
        }

        if (ends[0] >= 0 && ends[1] >= 0)
            return true;

        for (const int end : ends)
            if (end >= 0)
                ::close (end);
        return false;
    }

    static void closeBoth (int (&ends)[2])
    {
        ::close (ends[0]);
        ::close (ends[1]);
    }

    // Ends the worker (it may be busy with a file nobody waits for any more) and says how it ended.
    // A worker that closed its end of the pipe is ending: it is given a moment to, so that
    // the way it ended can be told.
    std::string stop (bool starting = false, bool ending = false)
    {
        if (requests >= 0)
            ::close (requests);
        if (replies >= 0)
            ::close (replies);
        requests = replies = -1;

        if (pid <= 0)
            return "its worker process could not be started";

        int status = 0;
        bool alreadyEnded = waitpid (pid, &status, WNOHANG) == pid;

        for (int wait = 0; ending && ! alreadyEnded && wait < 200; ++wait)
        {
            ::usleep (5000);
            alreadyEnded = waitpid (pid, &status, WNOHANG) == pid;
        }

        if (! alreadyEnded)
        {
            kill (pid, SIGKILL);
            while (waitpid (pid, &status, 0) < 0 && errno == EINTR)
            {
            }
        }

        pid = -1;

        if (alreadyEnded && WIFSIGNALED (status))
            return (starting ? "its worker process failed to start (" : "its decoding crashed (") + signalName (WTERMSIG (status)) + ")";

        if (alreadyEnded && WIFEXITED (status))
            return "its worker process ended early (exit status " + std::to_string (WEXITSTATUS (status)) + ")";

        return "its worker process stopped answering";
    }

    pid_t pid = -1;
    int requests = -1;
    int replies = -1;
    std::string startFailure; // a worker that died while starting fails the file it was for
};

// The worker's side of one request: the analysis, with its progress and trace steps sent
// as they happen.
void answer (int replies, const Request& request)
{
    AnalysisSettings settings = request.settings;
    float sent = -1.0f;

    settings.onProgress = [replies, &sent] (float value)
    {
        if (value - sent >= 0.01f || value >= 1.0f)
        {
            sent = value;
            writeAll (replies, encodeProgress (value));
        }
    };

    if (request.traceSteps)
        settings.onTraceStep = [replies] (const TraceStep& step)
        { writeAll (replies, encodeTraceStep (step)); };

    writeAll (replies, encodeResult (analyseFileHere (request.path, settings)));
}

// The worker keeps its protocol on descriptors of its own, so that nothing printed by a
// library can mix into it, and dies with the analyser that started it.
bool takeOverStandardStreams (int& requests, int& replies)
{
    requests = fcntl (0, F_DUPFD_CLOEXEC, 3);
    replies = fcntl (1, F_DUPFD_CLOEXEC, 3);
    const int nothing = ::open ("/dev/null", O_RDWR | O_CLOEXEC);

    if (requests < 0 || replies < 0 || nothing < 0)
        return false;

    dup2 (nothing, 0);
    dup2 (nothing, 1);
    ::close (nothing);
    signal (SIGPIPE, SIG_DFL);
    return true;
}
} // namespace

FileAnalysis analyseFile (const std::string& path, const AnalysisSettings& settings, std::atomic<float>* progress)
{
    thread_local WorkerProcess worker;

    if (! worker.start())
        return analyseFileHere (path, settings, progress);

    return worker.analyse (path, settings, progress);
}

int runAnalysisWorker (const char* parentProcess)
{
    // Nothing the analyser had open (a database, a copy being tagged) stays open here.
    close_range (3, ~0u, 0);

    #if defined(__linux__)
    prctl (PR_SET_PDEATHSIG, SIGKILL);
    #endif

    if (std::to_string (getppid()) != parentProcess)
        return 1; // the analyser ended before this could follow it

    int requests = -1, replies = -1;

    if (! takeOverStandardStreams (requests, replies))
        return 1;

    prepareAnalysis();

    if (! writeAll (replies, std::string (1, (char) MessageType::ready)))
        return 1;

    for (Request request; readRequest (requests, request);)
        answer (replies, request);

    return 0;
}

#endif
