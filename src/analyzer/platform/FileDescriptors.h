#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Files read by descriptor on every platform (a C runtime descriptor on Windows).

// Opens a file for reading without blocking on a pipe or device swapped in for it, then
// lets reads block as usual. -1, with errno set, on a failure. Never inherited by a child.
// On Windows other programs may read, write, rename and delete the file meanwhile, as on
// Linux.
int openForReading (const std::string& path);

void closeDescriptor (int descriptor);

// Reads at the given offset without moving a shared position (so several readers can share
// one descriptor). The bytes read, 0 at the end of the file, or -1 with errno set.
std::int64_t readAt (int descriptor, void* buffer, std::size_t bytes, std::int64_t offset);
