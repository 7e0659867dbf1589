/*
 * Sets the standard streams up for raw bytes and UTF-8 on Windows, where this must run before
 * anything is written, and tells whether standard error is a terminal.
 */
#include "StandardStreams.h"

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
    // GetConsoleMode fails when standard error is redirected, and nothing is changed then.
    if (GetConsoleMode (console, &mode))
        SetConsoleMode (console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

bool standardErrorIsTerminal()
{
    return _isatty (_fileno (stderr)) != 0;
}
#else
    #include <unistd.h>

void useStandardStreamsAsBytes()
{
}

bool standardErrorIsTerminal()
{
    return isatty (STDERR_FILENO) != 0;
}
#endif
