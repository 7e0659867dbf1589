/*
 * Splits and joins paths purely as text, without asking the file system. The extension is looked
 * for in the last part only, so "a.b/c" has none.
 */
#include "analyzer/platform/PathNames.h"

#include <algorithm>
#include <cctype>

std::string nameOf (const std::string& path)
{
    const auto slash = path.find_last_of (pathSeparators);
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

std::string folderOf (const std::string& path)
{
    const auto slash = path.find_last_of (pathSeparators);
    // A separator at index 0 is kept: "/a" gives "/", while "a/b" gives "a".
    return slash == std::string::npos ? std::string (".") : path.substr (0, slash == 0 ? 1 : slash);
}

std::string joinedPath (const std::string& folder, const std::string& name)
{
#ifdef _WIN32
    constexpr const char* separator = "\\";
#else
    constexpr const char* separator = "/";
#endif
    return ! folder.empty() && isPathSeparator (folder.back()) ? folder + name : folder + separator + name;
}

std::string extensionOf (const std::string& path)
{
    const auto name = nameOf (path);
    const auto dot = name.find_last_of ('.');
    // "a.tar.gz" gives "gz"; "song." gives an empty extension, just like a name without a dot.
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr (dot + 1);
}

std::string lowerExtensionOf (const std::string& path)
{
    auto extension = extensionOf (path);
    // Taken as unsigned char because tolower is undefined for negative values, which bytes above
    // 127 can be.
    std::transform (extension.begin(), extension.end(), extension.begin(), [] (unsigned char c)
                    { return (char) std::tolower (c); });
    return extension;
}
