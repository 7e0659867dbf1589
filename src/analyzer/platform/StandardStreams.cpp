/*
 * Prepares the three standard streams and reads standard input, with one set of functions for each
 * system. Windows needs its text translation switched off, while elsewhere the work is to keep
 * descriptors 0 to 2 occupied. That reservation helps only files opened after it.
 */
#include "analyzer/platform/StandardStreams.h"

#include <cstdio>

#ifdef _WIN32
    #include <fcntl.h>
    #include <io.h>
    #include <windows.h>

void useStandardStreamsAsBytes()
{
    _setmode (_fileno (stdin), _O_BINARY);
    _setmode (_fileno (stdout), _O_BINARY);
    _setmode (_fileno (stderr), _O_BINARY);
    SetConsoleOutputCP (CP_UTF8);

    // The progress line redraws itself with terminal escapes.
    const auto console = GetStdHandle (STD_ERROR_HANDLE);
    DWORD mode = 0;
    // The query fails when standard error is redirected to a file or pipe, and the mode is then
    // left alone.
    if (GetConsoleMode (console, &mode))
        SetConsoleMode (console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

bool standardErrorIsTerminal()
{
    return _isatty (_fileno (stderr)) != 0;
}

void reserveStandardStreams()
{
}

std::int64_t readStandardInput (char* buffer, std::size_t size)
{
    // _read returns an int, so a larger request is cut to 0x40000000 bytes; a short count does not
    // mean the end of input.
    return _read (_fileno (stdin), buffer, (unsigned int) (size < 0x40000000u ? size : 0x40000000u));
}
#else
    #include <cerrno>
    #include <fcntl.h>
    #include <unistd.h>

void useStandardStreamsAsBytes()
{
}

void reserveStandardStreams()
{
    for (int descriptor = 0; descriptor <= 2; ++descriptor)
    {
        if (::fcntl (descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;

        // Opened the other way round, so that using it fails with EBADF.
        const int placeholder = ::open ("/dev/null", descriptor == 0 ? O_WRONLY : O_RDONLY);

        // open returns the lowest free number, so with only 1 closed it gives 1 and the
        // placeholder simply stays open; dup2 serves the case where it lands elsewhere.
        if (placeholder >= 0 && placeholder != descriptor)
        {
            ::dup2 (placeholder, descriptor);
            ::close (placeholder);
        }
    }
}

std::int64_t readStandardInput (char* buffer, std::size_t size)
{
    for (;;)
    {
        const auto got = ::read (STDIN_FILENO, buffer, size);

        // A signal that interrupts the read before any data arrives only restarts it; 0 is the end
        // of input and -1 a real error.
        if (got >= 0 || errno != EINTR)
            return (std::int64_t) got;
    }
}

bool standardErrorIsTerminal()
{
    return isatty (STDERR_FILENO) != 0;
}
#endif
