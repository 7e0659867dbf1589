#pragma once

#include <string>
#include <vector>

// The arguments after the program's name: on Linux their bytes as given (a file name need
// not be valid UTF-8), on Windows the command line's UTF-16 text as UTF-8.
std::vector<std::string> programArguments (int argc, char* argv[]);
