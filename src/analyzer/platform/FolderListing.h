#pragma once

#include <string>
#include <vector>

// The names in a folder, "." and ".." left out, in the order the system gives them.
// 0, or the errno value of the failure.
int listFolder (const std::string& folder, std::vector<std::string>& names);
