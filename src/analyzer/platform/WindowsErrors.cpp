/*
 * Translates Win32 failures into errno values, by a lookup and by a helper that feeds it the
 * calling thread's last error. Several Windows codes can share one errno value, so the original
 * code cannot be recovered from the result.
 */
#include "analyzer/platform/WindowsErrors.h"

#ifdef _WIN32
    #include <cerrno>
    #include <windows.h>

int errnoFromWindowsError (unsigned long code)
{
    switch (code)
    {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
        case ERROR_INVALID_DRIVE:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_INVALID_HANDLE:
            return EBADF;
        case ERROR_INVALID_PARAMETER:
            return EINVAL;
        default:
            // Any code without a case above ends here, even ERROR_SUCCESS, so EIO says only that
            // nothing closer is known.
            return EIO;
    }
}

int takeLastWindowsError()
{
    // Has to run before any other Win32 call on this thread, which could replace the value
    // GetLastError() returns.
    errno = errnoFromWindowsError (GetLastError());
    return errno;
}
#endif
