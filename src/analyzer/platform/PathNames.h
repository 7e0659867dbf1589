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
