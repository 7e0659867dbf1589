#pragma once

#include <juce_core/juce_core.h>

namespace vyr
{
// True when the path names a regular file once links are followed: not a folder, a device,
// a pipe or a socket, any of which could be read without end or block the reader.
bool isRegularFile (const juce::File& file);

// The whole content of a small regular file. False, with data emptied, when the file is not
// a regular file, cannot be opened, or holds more than maxBytes; never reads more than one
// byte past the limit, whatever the file claims its size to be.
bool readSmallFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& data);

// readSmallFile, decoded as loadFileAsString decodes (UTF-8, or UTF-16 with a byte-order mark).
bool readSmallTextFile (const juce::File& file, size_t maxBytes, juce::String& text);
} // namespace vyr
