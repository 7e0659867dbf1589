#pragma once

#include <string>

// The file's full path with symbolic links resolved, or empty (errno set) when it cannot
// be found.
std::string resolvedPath (const std::string& path);

// The resolved path when there is one, else the path made absolute against the current
// folder, else the path as given.
std::string absolutePath (const std::string& path);
