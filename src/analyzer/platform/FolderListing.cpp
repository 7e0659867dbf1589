/*
 * Walks a folder with the system's own search calls and appends each entry's name to the caller's
 * list. Names already in the list are kept, and subfolders are named but not entered.
 */
#include "analyzer/platform/FolderListing.h"

#include <cerrno>

#ifdef _WIN32
    #include "analyzer/platform/NativePath.h"
    #include "analyzer/platform/PathNames.h"
    #include "analyzer/platform/WindowsErrors.h"

    #include <windows.h>

int listFolder (const std::string& folder, std::vector<std::string>& names)
{
    // The search needs a wildcard: both "C:\music" and "C:\music\" become "C:\music\*".
    const auto pattern = folder + (! folder.empty() && isPathSeparator (folder.back()) ? "*" : "\\*");
    WIN32_FIND_DATAW entry {};
    const auto search = FindFirstFileW (toNativePath (pattern).c_str(), &entry);

    // No match at all means an empty folder, not a failure.
    if (search == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : takeLastWindowsError();

    do
    {
        const auto name = fromNativePath (entry.cFileName);
        if (name != "." && name != "..")
            names.push_back (name);
    } while (FindNextFileW (search, &entry));

    FindClose (search);
    return 0;
}
#else
    #include <dirent.h>

int listFolder (const std::string& folder, std::vector<std::string>& names)
{
    DIR* dir = ::opendir (folder.c_str());

    if (dir == nullptr)
        return errno;

    while (const auto* entry = ::readdir (dir))
    {
        // Copied at once, because the next readdir may overwrite the entry.
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back (name);
    }

    ::closedir (dir);
    return 0;
}
#endif
