#include "analyzer/decode/OggEnd.h"

#include <array>
#include <vector>

namespace
{
constexpr size_t headerBytes = 27;
constexpr size_t largestPage = headerBytes + 255 + 255 * 255;
constexpr unsigned char endOfStream = 0x04;

// The check sum of Ogg pages: CRC-32 with polynomial 0x04c11db7, not reflected, starting at 0.
const std::array<juce::uint32, 256>& crcTable()
{
    static const auto table = []
    {
        std::array<juce::uint32, 256> entries {};
        for (juce::uint32 i = 0; i < 256; ++i)
        {
            juce::uint32 r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04c11db7u : r << 1;
            entries[i] = r;
        }
        return entries;
    }();
    return table;
}

juce::uint32 pageCrc (const unsigned char* page, size_t size)
{
    const auto& table = crcTable();
    juce::uint32 crc = 0;

    for (size_t i = 0; i < size; ++i)
    {
        const unsigned char byte = i >= 22 && i < 26 ? 0 : page[i]; // the stored sum counts as zero
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xffu];
    }

    return crc;
}

// The size of the whole page starting at bytes[0] when it lies within the bytes available
// and its check sum holds; 0 otherwise.
size_t wholePageAt (const unsigned char* bytes, size_t available)
{
    if (available < headerBytes || std::memcmp (bytes, "OggS", 4) != 0 || bytes[4] != 0)
        return 0;

    const size_t segments = bytes[26];
    if (available < headerBytes + segments)
        return 0;

    size_t size = headerBytes + segments;
    for (size_t i = 0; i < segments; ++i)
        size += bytes[headerBytes + i];

    if (size > available)
        return 0;

    const auto stored = (juce::uint32) bytes[22] | (juce::uint32) bytes[23] << 8 | (juce::uint32) bytes[24] << 16 | (juce::uint32) bytes[25] << 24;
    return pageCrc (bytes, size) == stored ? size : 0;
}
} // namespace

OggEnd findOggEnd (juce::InputStream& stream)
{
    char magic[4] = {};

    if (! stream.setPosition (0) || stream.read (magic, 4) != 4 || std::memcmp (magic, "OggS", 4) != 0)
        return OggEnd::notOgg;

    // Two of the largest pages: the last whole page starts within them, even behind a cut one.
    const auto size = stream.getTotalLength();
    const auto start = juce::jmax ((juce::int64) 0, size - (juce::int64) (2 * largestPage));
    std::vector<unsigned char> tail ((size_t) (size - start));

    if (! stream.setPosition (start) || stream.read (tail.data(), (int) tail.size()) != (int) tail.size())
        return OggEnd::missing;

    for (size_t i = tail.size(); i-- > 0;)
        if (tail[i] == 'O' && wholePageAt (tail.data() + i, tail.size() - i) > 0)
            return (tail[i + 5] & endOfStream) != 0 ? OggEnd::present : OggEnd::missing;

    return OggEnd::missing;
}
