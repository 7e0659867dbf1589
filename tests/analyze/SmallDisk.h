#pragma once

#include "AnalyserRun.h"

#include <unistd.h>

#include <string>
#include <vector>

// Runs a shell script in a mount namespace of its own, where `mountPoint` is a tmpfs of the
// given size: a small or full disk made by the test, seen by nothing else. As root the
// namespace is made directly, otherwise inside a user namespace. In the script "$0" is the
// mount point and "$@" the arguments; it exits 97 when the disk cannot be made. It starts in
// `workingFolder` when one is given, so that relative paths still reach a folder the new
// disk covers.
inline ProgramRun runOnSmallDisk (const juce::File& mountPoint,
                                  int kilobytes,
                                  const std::string& script,
                                  const std::vector<std::string>& arguments = {},
                                  const juce::File& workingFolder = {})
{
    std::vector<std::string> command { "unshare" };

    if (geteuid() != 0)
        command.push_back ("--map-root-user");

    if (workingFolder != juce::File())
        command.push_back ("--wd=" + workingFolder.getFullPathName().toStdString());

    const auto mount = "mount -t tmpfs -o size=" + std::to_string (kilobytes) + "k vyr-small-disk \"$0\" || exit 97\n";
    command.insert (command.end(), { "--mount", "--", "sh", "-c", mount + script, mountPoint.getFullPathName().toStdString() });
    command.insert (command.end(), arguments.begin(), arguments.end());
    return runProgram (command);
}

// Fills the disk "$0" to its last byte (a line for runOnSmallDisk's script).
inline const char* const fillTheDisk = "cat /dev/zero > \"$0/filler\" 2> /dev/null\n";
