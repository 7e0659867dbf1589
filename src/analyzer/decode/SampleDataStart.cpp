/*
 * Walks the chunks of a WAV or AIFF stream from its start. Each turn reads a tag and a size, then
 * returns the position of the samples or jumps to the next chunk. The stream's position moves
 * along and is not put back.
 */
#include "analyzer/decode/SampleDataStart.h"

namespace
{
constexpr int mostChunks = 4096;

juce::uint32 readSize (juce::InputStream& stream, bool bigEndian)
{
    const auto value = bigEndian ? stream.readIntBigEndian() : stream.readInt();
    return (juce::uint32) value;
}

bool readTag (juce::InputStream& stream, char (&tag)[4])
{
    return stream.read (tag, 4) == 4;
}

bool tagIs (const char (&tag)[4], const char* expected)
{
    return std::memcmp (tag, expected, 4) == 0;
}
} // namespace

juce::int64 findSampleDataStart (juce::InputStream& stream, bool aiff, juce::uint32* statedSize)
{
    char tag[4] = {};

    if (! stream.setPosition (0) || ! readTag (stream, tag))
        return -1;

    const bool riff = tagIs (tag, "RIFF") || tagIs (tag, "RF64");

    if (aiff ? ! tagIs (tag, "FORM") : ! riff)
        return -1;

    stream.skipNextBytes (8); // the form's size and type

    for (int chunk = 0; chunk < mostChunks; ++chunk)
    {
        if (! readTag (stream, tag) || stream.isExhausted())
            return -1;

        const auto size = readSize (stream, aiff);
        const auto body = stream.getPosition();

        // Written for each chunk passed, so after a -1 it can hold the size of some other chunk.
        if (statedSize != nullptr)
            *statedSize = size;

        if (! aiff && tagIs (tag, "data"))
            return body;

        // SSND opens with a 4-byte offset and a 4-byte block size: with body 54 and offset 0 the
        // samples start at 62.
        if (aiff && tagIs (tag, "SSND"))
            return body + 8 + (juce::int64) readSize (stream, true);

        // Chunks are padded to an even length, so a size of 5 moves on by 6 bytes.
        if (! stream.setPosition (body + (juce::int64) size + (juce::int64) (size & 1u)))
            return -1;
    }

    return -1;
}
