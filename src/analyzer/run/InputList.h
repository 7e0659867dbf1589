#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One file to analyse, in the order the results are printed.
struct InputItem
{
    std::string path; // bytes, as given or as found in a folder
    bool foundInFolder = false; // files without audio found in folders are passed over silently
};

struct InputSettings
{
    bool includeHidden = false; // names starting with "." inside folders
    bool nulSeparated = false; // the list on standard input ends each path with a NUL byte
};

// Where "-" reads its list from: fills the buffer with up to `size` bytes and returns the
// count, 0 at the end, or -1 with errno set.
using ListSource = std::function<std::int64_t (char* buffer, std::size_t size)>;

// Longer than any path a system opens; a list line beyond it is not a path (and a
// stream without line ends must not fill the memory).
constexpr std::size_t longestListedPath = 1 << 17;

struct InputList
{
    std::vector<InputItem> items;
    int problems = 0; // folders that could not be read: each reported, and the run fails
};

// Expands the command line's paths into files: a folder gives every file below it, its
// paths sorted by their bytes, following symbolic links but never the same folder twice;
// "-" reads further paths from `pathsOnStdin`, one a line (or each ended by a NUL byte). A
// list that cannot be read, or is not of that form, is refused whole. Each problem, and each
// link not followed, is passed to `report` as one line without the program's prefix.
InputList collectInputs (const std::vector<std::string>& paths,
                         const InputSettings& settings,
                         const ListSource& pathsOnStdin,
                         const std::function<void (const std::string&)>& report);
