/*
 * Opens files as C runtime descriptors and reads them at explicit offsets, with one implementation
 * for Windows and one for POSIX. A descriptor from openForReading belongs to the caller, who
 * passes it to readAt as often as needed and finally to closeDescriptor. readAt may return fewer
 * bytes than asked, so callers that need them all must loop.
 */
#include "analyzer/platform/FileDescriptors.h"

#include <cerrno>

#ifdef _WIN32
    #include "analyzer/platform/NativePath.h"
    #include "analyzer/platform/WindowsErrors.h"

    #include <fcntl.h>
    #include <io.h>
    #include <windows.h>

int openForReading (const std::string& path)
{
    const auto handle = CreateFileW (toNativePath (path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
    {
        takeLastWindowsError();
        return -1;
    }

    // On success the descriptor owns the handle, and _close closes both; on failure the handle
    // must be closed here.
    const int descriptor = _open_osfhandle ((intptr_t) handle, _O_RDONLY | _O_BINARY);

    if (descriptor < 0)
    {
        CloseHandle (handle);
        errno = EMFILE;
    }

    return descriptor;
}

void closeDescriptor (int descriptor)
{
    _close (descriptor);
}

std::int64_t readAt (int descriptor, void* buffer, std::size_t bytes, std::int64_t offset)
{
    const auto handle = (HANDLE) _get_osfhandle (descriptor);
    // The offset travels with the request in two 32-bit halves: 0x100000010 becomes Offset 0x10
    // and OffsetHigh 1.
    OVERLAPPED where {};
    where.Offset = (DWORD) ((std::uint64_t) offset & 0xffffffffu);
    where.OffsetHigh = (DWORD) ((std::uint64_t) offset >> 32);
    DWORD got = 0;
    // ReadFile takes a 32-bit count, so one call asks for at most 1 GiB.
    const auto asked = (DWORD) (bytes < 0x40000000u ? bytes : 0x40000000u);

    if (ReadFile (handle, buffer, asked, &got, &where))
        return (std::int64_t) got;

    if (GetLastError() == ERROR_HANDLE_EOF)
        return 0;

    takeLastWindowsError();
    return -1;
}
#else
    #include <fcntl.h>
    #include <unistd.h>

int openForReading (const std::string& path)
{
    const int descriptor = ::open (path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);

    if (descriptor < 0)
        return -1;

    // O_NONBLOCK was wanted for the open alone; the other flags are kept.
    const int flags = ::fcntl (descriptor, F_GETFL);
    if (flags != -1)
        ::fcntl (descriptor, F_SETFL, flags & ~O_NONBLOCK);

    return descriptor;
}

void closeDescriptor (int descriptor)
{
    ::close (descriptor);
}

std::int64_t readAt (int descriptor, void* buffer, std::size_t bytes, std::int64_t offset)
{
    for (;;)
    {
        const auto got = ::pread (descriptor, buffer, bytes, (off_t) offset);

        // A signal arrived before any byte was read, so the same read is simply repeated.
        if (got < 0 && errno == EINTR)
            continue;

        return (std::int64_t) got;
    }
}
#endif
