/*
 * Converts between the program's UTF-8 paths and the system's form: wide strings on Windows, the
 * same bytes elsewhere.
 */
#include "analyzer/platform/NativePath.h"

#ifdef _WIN32
    #include <windows.h>

NativePath toNativePath (const std::string& path)
{
    // The conversion call rejects a length of zero, so empty text is answered here.
    if (path.empty())
        return {};

    // The first call only measures. Given an explicit length, it counts no terminating null.
    const int length = MultiByteToWideChar (CP_UTF8, 0, path.data(), (int) path.size(), nullptr, 0);
    std::wstring wide ((size_t) length, L'\0');
    MultiByteToWideChar (CP_UTF8, 0, path.data(), (int) path.size(), wide.data(), length);
    return wide;
}

std::string fromNativePath (const NativePath& path)
{
    if (path.empty())
        return {};

    const int length = WideCharToMultiByte (CP_UTF8, 0, path.data(), (int) path.size(), nullptr, 0, nullptr, nullptr);
    std::string text ((size_t) length, '\0');
    WideCharToMultiByte (CP_UTF8, 0, path.data(), (int) path.size(), text.data(), length, nullptr, nullptr);
    return text;
}
#else
NativePath toNativePath (const std::string& path)
{
    return path;
}

std::string fromNativePath (const NativePath& path)
{
    return path;
}
#endif
