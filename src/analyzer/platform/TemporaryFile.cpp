#include "analyzer/platform/TemporaryFile.h"

#ifdef _WIN32
    #include <windows.h>

std::FILE* openTemporaryFile()
{
    wchar_t folder[MAX_PATH + 1] = {};
    wchar_t name[MAX_PATH + 1] = {};

    if (GetTempPathW (MAX_PATH + 1, folder) == 0 || GetTempFileNameW (folder, L"vyr", 0, name) == 0)
        return nullptr;

    // "D": deleted when closed, also when the program ends; "T": kept in memory if it fits.
    auto* file = _wfopen (name, L"w+bTD");

    if (file == nullptr)
        DeleteFileW (name);

    return file;
}
#else
    #include <cerrno>
    #include <cstdlib>
    #include <fcntl.h>
    #include <string>
    #include <unistd.h>

// As tmpfile(), but in $TMPDIR when it is set, as users expect of a Unix program (glibc's
// tmpfile() always writes to /tmp).
std::FILE* openTemporaryFile()
{
    const char* folder = std::getenv ("TMPDIR");
    std::string name = std::string (folder != nullptr && *folder != 0 ? folder : "/tmp") + "/vyr-key-analyze-XXXXXX";
    const int descriptor = ::mkostemp (name.data(), O_CLOEXEC);

    if (descriptor < 0)
        return nullptr;

    ::unlink (name.c_str());
    auto* file = ::fdopen (descriptor, "w+b");

    if (file == nullptr)
    {
        const int failure = errno;
        ::close (descriptor);
        errno = failure;
    }

    return file;
}
#endif
