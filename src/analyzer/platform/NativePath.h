#pragma once

#include <string>

// The analyser carries every path as a std::string: the raw bytes on Linux, where a name
// need not be valid UTF-8, and UTF-8 on Windows, whose own calls take UTF-16.
#ifdef _WIN32
using NativePath = std::wstring;
#else
using NativePath = std::string;
#endif

// The path in the form the system's own calls take; on Linux the same bytes.
NativePath toNativePath (const std::string& path);

// A path the system returned, in the analyser's form.
std::string fromNativePath (const NativePath& path);
