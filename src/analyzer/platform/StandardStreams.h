#pragma once

#include <cstddef>
#include <cstdint>

// The standard streams carry the same bytes on every platform: no line-end translation on
// Windows, and a console there shows UTF-8 text as such.
void useStandardStreamsAsBytes();

// Keeps descriptors 0, 1 and 2 taken: one the program was started without is replaced by a
// descriptor that fails every read and write as a closed one does, so that no file opened
// later gets its number and receives the results or is read as the list of paths.
void reserveStandardStreams();

// Reads up to `size` bytes of standard input: the count, 0 at its end, or -1 with errno set.
std::int64_t readStandardInput (char* buffer, std::size_t size);

// True when standard error is shown on a terminal (where a progress line may be drawn).
bool standardErrorIsTerminal();
