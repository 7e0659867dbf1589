#include "TemporaryFile.h"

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
std::FILE* openTemporaryFile()
{
    return std::tmpfile();
}
#endif
