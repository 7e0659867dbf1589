#pragma once

#include <string>
#include <vector>

// For each path, the index of the first earlier path that reaches the same file (through a
// link, a second name or the same name again: the same volume and file index), or -1.
std::vector<int> findRepeatedFiles (const std::vector<std::string>& paths);
