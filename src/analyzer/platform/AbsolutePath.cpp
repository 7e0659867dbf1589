/*
 * Turns a path into a full one by asking the system for the real file, and falls back to working
 * on the text alone when that file cannot be reached. absolutePath tries resolvedPath first on
 * both platforms, so an existing file gets the same answer from either. On Windows the text passes
 * through the native wide form and back.
 */
#include "analyzer/platform/AbsolutePath.h"

#ifdef _WIN32
    #include "analyzer/platform/NativePath.h"
    #include "analyzer/platform/WindowsErrors.h"

    #include <windows.h>

namespace
{
std::wstring fullPathOf (const std::wstring& path)
{
    // Called without a buffer, this returns the size needed with the terminating null; the second
    // call returns the length without it. "C:\a" gives 5, then 4, so written < length means it
    // fitted.
    const auto length = GetFullPathNameW (path.c_str(), 0, nullptr, nullptr);

    if (length == 0)
        return {};

    std::wstring full (length, L'\0');
    const auto written = GetFullPathNameW (path.c_str(), length, full.data(), nullptr);
    full.resize (written < length ? written : 0);
    return full;
}

// The final path of an existing file, links followed, without the "\\?\" prefix where the
// plain form names the same file.
std::wstring finalPathOf (const std::wstring& path)
{
    // Backup semantics let folders be opened too.
    const auto handle = CreateFileW (path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return {};

    std::wstring final (MAX_PATH, L'\0');
    auto length = GetFinalPathNameByHandleW (handle, final.data(), (DWORD) final.size(), FILE_NAME_NORMALIZED);

    // Too small a buffer gives the size needed instead of a length, so one larger attempt follows.
    if (length >= final.size())
    {
        final.resize (length + 1);
        length = GetFinalPathNameByHandleW (handle, final.data(), (DWORD) final.size(), FILE_NAME_NORMALIZED);
    }

    CloseHandle (handle);
    final.resize (length < final.size() ? length : 0);

    // "\\?\UNC\server\share" becomes "\\server\share": the 8 characters of the prefix give way to
    // two backslashes.
    if (final.rfind (L"\\\\?\\UNC\\", 0) == 0)
        return L"\\\\" + final.substr (8);
    // The prefix is dropped only when at most 259 characters remain, which fits MAX_PATH with its
    // null.
    if (final.rfind (L"\\\\?\\", 0) == 0 && final.size() < MAX_PATH + 4)
        return final.substr (4);
    return final;
}
} // namespace

std::string resolvedPath (const std::string& path)
{
    const auto final = finalPathOf (toNativePath (path));

    if (final.empty())
        takeLastWindowsError();

    return fromNativePath (final);
}

std::string absolutePath (const std::string& path)
{
    auto found = resolvedPath (path);

    if (found.empty())
        found = fromNativePath (fullPathOf (toNativePath (path)));

    return found.empty() ? path : found;
}
#else
    #include <climits>
    #include <cstdlib>
    #include <unistd.h>

std::string resolvedPath (const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath (path.c_str(), resolved) != nullptr ? std::string (resolved) : std::string();
}

std::string absolutePath (const std::string& path)
{
    auto found = resolvedPath (path);

    if (! found.empty())
        return found;

    char folder[PATH_MAX];
    // An empty path is not joined to the folder; it comes back empty.
    const bool relative = ! path.empty() && path[0] != '/';
    return relative && getcwd (folder, sizeof (folder)) != nullptr ? std::string (folder) + "/" + path : path;
}
#endif
