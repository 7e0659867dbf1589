/*
 * Checks XML text before the framework's parser sees it. Both readers, one for files and one for
 * binary states, unwrap their input and hand the text to parseStrictXml, which cuts it at the
 * first zero byte, tests encoding, ending and structure, and then parses. Each refusal is a null
 * result, so callers need one check.
 */
#include "processor/StrictXml.h"

#include "base/SmallFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
constexpr juce::uint32 binaryXmlMagic = 0x21324356;
// One MiB, 1,048,576 bytes; it limits files, while a binary state is bounded by the size its
// caller passes.
constexpr size_t maxFileBytes = 1 << 20;
constexpr int maxNesting = 64;

bool endsWithClosingBracket (const char* bytes, size_t numBytes)
{
    while (numBytes > 0 && juce::CharacterFunctions::isWhitespace (bytes[numBytes - 1]))
        --numBytes;

    return numBytes > 0 && bytes[numBytes - 1] == '>';
}

size_t skipPast (const char* bytes, size_t numBytes, size_t from, const char* terminator)
{
    const auto length = std::strlen (terminator);
    for (size_t i = from; i + length <= numBytes; ++i)
        if (std::memcmp (bytes + i, terminator, length) == 0)
            return i + length;
    // Without a terminator the rest counts as skipped, which ends the caller's scan.
    return numBytes;
}

// The end of the tag that opens at `from`, skipping quoted attribute values; sets selfClosing.
size_t skipTag (const char* bytes, size_t numBytes, size_t from, bool& selfClosing)
{
    char quote = 0;
    for (size_t i = from + 1; i < numBytes; ++i)
    {
        const char c = bytes[i];
        // While a quote is open, just the same quote character closes it, so a '>' or an
        // apostrophe inside a double-quoted value does not end the tag.
        if (quote != 0)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
        {
            selfClosing = bytes[i - 1] == '/';
            return i + 1;
        }
    }
    selfClosing = false;
    return numBytes;
}

// The parser recurses once per level of elements, so a deep enough document overflows the stack;
// and a document type could define entities that expand into further elements. None of our
// documents has either.
bool hasUnsafeStructure (const char* bytes, size_t numBytes)
{
    int depth = 0;
    size_t i = 0;
    while (i < numBytes)
    {
        if (bytes[i] != '<')
        {
            ++i;
            continue;
        }

        const char* rest = bytes + i;
        const size_t left = numBytes - i;
        // Comments and CDATA also start with "<!", so they must be recognised before the general
        // test that refuses document types; brackets inside them do not count as elements.
        if (left >= 4 && std::memcmp (rest, "<!--", 4) == 0)
            i = skipPast (bytes, numBytes, i + 4, "-->");
        else if (left >= 9 && std::memcmp (rest, "<![CDATA[", 9) == 0)
            i = skipPast (bytes, numBytes, i + 9, "]]>");
        else if (left >= 2 && rest[1] == '!')
            return true;
        else if (left >= 2 && rest[1] == '?')
            i = skipPast (bytes, numBytes, i + 2, "?>");
        else if (left >= 2 && rest[1] == '/')
        {
            // Held at zero, so that stray closing tags cannot build up credit for deeper nesting
            // later.
            depth = juce::jmax (0, depth - 1);
            i = skipPast (bytes, numBytes, i + 2, ">");
        }
        else
        {
            bool selfClosing = false;
            i = skipTag (bytes, numBytes, i, selfClosing);
            // 64 open levels pass and the 65th is refused; a self-closing tag leaves the depth
            // alone.
            if (! selfClosing && ++depth > maxNesting)
                return true;
        }
    }
    return false;
}

bool startsWith (const char* bytes, size_t numBytes, const char* prefix, size_t prefixBytes)
{
    return numBytes >= prefixBytes && std::memcmp (bytes, prefix, prefixBytes) == 0;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseStrictXml (const char* bytes, size_t numBytes)
{
    if (bytes == nullptr)
        return {};

    // A terminator stored with the text would otherwise fail the closing-bracket test.
    numBytes = (size_t) (std::find (bytes, bytes + numBytes, '\0') - bytes);

    if (startsWith (bytes, numBytes, "\xef\xbb\xbf", 3))
    {
        bytes += 3;
        numBytes -= 3;
    }

    if (numBytes == 0 || numBytes > (size_t) std::numeric_limits<int>::max())
        return {};

    if (! juce::CharPointer_UTF8::isValidString (bytes, (int) numBytes)
        || ! endsWithClosingBracket (bytes, numBytes)
        || hasUnsafeStructure (bytes, numBytes))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (bytes, (int) numBytes));
}

std::unique_ptr<juce::XmlElement> readStrictXmlFile (const juce::File& file)
{
    juce::MemoryBlock data;
    if (! vyr::readSmallFile (file, maxFileBytes, data))
        return {};

    const auto* bytes = static_cast<const char*> (data.getData());
    const bool utf16 = startsWith (bytes, data.getSize(), "\xff\xfe", 2) || startsWith (bytes, data.getSize(), "\xfe\xff", 2);
    // UTF-16 stores ASCII characters with a zero byte, at which parseStrictXml would cut the text,
    // so it is converted first.
    if (utf16)
    {
        // Decoded by the framework into a valid string first.
        const auto utf8 = juce::String::createStringFromData (data.getData(), (int) data.getSize()).toStdString();
        return parseStrictXml (utf8.data(), utf8.size());
    }

    return parseStrictXml (bytes, data.getSize());
}

std::unique_ptr<juce::XmlElement> readStrictBinaryXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != binaryXmlMagic)
        return {};

    // A stored length above the int range turns negative here and is refused.
    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (storedLength <= 0)
        return {};

    // The smaller length wins: 100 bytes of data claiming 500 of text yield 92, so reading stays
    // inside the data.
    return parseStrictXml (bytes + 8, (size_t) juce::jmin (sizeInBytes - 8, storedLength));
}
