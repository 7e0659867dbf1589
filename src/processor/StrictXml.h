#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// XML readers for files and saved states that may be damaged or hostile. The framework's
// parser trusts its input: on a stray multi-byte lead it steps past the end of the text, it
// accepts a document cut off inside the root's attributes, and it recurses once per level of
// nesting. These turn such input away before it gets there.

// Text of the given bytes, up to the first zero byte, without a UTF-8 byte-order mark.
// Null when it is not valid UTF-8, does not end with a closing '>', has a document type, or
// nests deeper than any of our documents plausibly would.
std::unique_ptr<juce::XmlElement> parseStrictXml (const char* bytes, size_t numBytes);

// A small regular XML file (UTF-8, or UTF-16 with a byte-order mark); null when missing, not
// a regular file, too large, unreadable or malformed.
std::unique_ptr<juce::XmlElement> readStrictXmlFile (const juce::File& file);

// The framework's binary XML form (magic number, stored length, text); null as its own reader
// gives null, and also for text that parseStrictXml turns away.
std::unique_ptr<juce::XmlElement> readStrictBinaryXml (const void* data, int sizeInBytes);
