#pragma once

#include <cstdio>

// A temporary file for reading and writing, removed when closed, or nullptr when none can
// be made (errno says why). On Linux it lies in $TMPDIR, or /tmp; on Windows in the user's
// temporary folder (the C runtime's own tmpfile() writes to the root of the drive, which
// users may not write to).
std::FILE* openTemporaryFile();
