#pragma once

// The characters that end a folder's name in a path: Windows takes both slashes.
#ifdef _WIN32
constexpr const char* pathSeparators = "/\\";
#else
constexpr const char* pathSeparators = "/";
#endif

inline bool isPathSeparator (char c)
{
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

#include <string>

// The path helpers of the analyser, by the rules of the system it runs on.

// The path's last part, after its last separator.
std::string nameOf (const std::string& path);

// The folder that holds the path's last part: "." for a bare name, the root for a name at
// the root.
std::string folderOf (const std::string& path);

// The folder and a name in it, joined by the system's own separator.
std::string joinedPath (const std::string& folder, const std::string& name);

// The extension of the path's last part, without its dot, as written; empty when the name
// has no dot but at its start (".mp3" is a hidden file's name, not an extension).
std::string extensionOf (const std::string& path);
std::string lowerExtensionOf (const std::string& path);
