#pragma once

#include <functional>
#include <istream>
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
};

struct InputList
{
    std::vector<InputItem> items;
    int problems = 0; // folders that could not be read: each reported, and the run fails
};

// Expands the command line's paths into files: a folder gives every file below it, its
// paths sorted by their bytes, following symbolic links but never the same folder twice;
// "-" reads further paths, one a line, from `pathsOnStdin`. Each problem, and each link
// not followed, is passed to `report` as one line without the program's prefix.
InputList collectInputs (const std::vector<std::string>& paths,
                         const InputSettings& settings,
                         std::istream& pathsOnStdin,
                         const std::function<void (const std::string&)>& report);
