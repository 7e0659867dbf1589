#include "analyzer/decode/FlacExtent.h"

#include <vector>

namespace
{
constexpr juce::int64 tailBytes = 256 * 1024; // a frame is far smaller in practice

struct StreamInfo
{
    int minBlockSize = 0;
    int maxBlockSize = 0;
    unsigned int channels = 0;
};

struct FrameExtent
{
    juce::int64 firstSample = 0;
    int blockSize = 0;
};

bool readStreamInfo (juce::InputStream& stream, StreamInfo& info)
{
    unsigned char head[22] = {};

    if (! stream.setPosition (0) || stream.read (head, 22) != 22 || std::memcmp (head, "fLaC", 4) != 0 || (head[4] & 0x7f) != 0)
        return false;

    info.minBlockSize = head[8] << 8 | head[9];
    info.maxBlockSize = head[10] << 8 | head[11];
    info.channels = ((head[20] >> 1) & 7u) + 1;
    return info.maxBlockSize >= 16;
}

unsigned char crc8 (const unsigned char* bytes, size_t count)
{
    unsigned int crc = 0;

    for (size_t i = 0; i < count; ++i)
    {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80u) != 0 ? ((crc << 1) ^ 0x07u) & 0xffu : (crc << 1) & 0xffu;
    }

    return (unsigned char) crc;
}

int blockSizeFromCode (unsigned int code)
{
    if (code == 1)
        return 192;
    if (code >= 2 && code <= 5)
        return 576 << (code - 2);
    if (code >= 8)
        return 256 << (code - 8);
    return 0; // 6 and 7: stored after the number; 0: reserved
}

// The first sample and the block size of the frame whose header starts at bytes[0], when a
// whole, valid header is there.
bool parseFrameHeader (const unsigned char* bytes, size_t available, const StreamInfo& info, FrameExtent& frame)
{
    if (available < 6 || bytes[0] != 0xff || (bytes[1] & 0xfe) != 0xf8)
        return false;

    const unsigned int sizeCode = bytes[2] >> 4, rateCode = bytes[2] & 0x0fu, channelCode = bytes[3] >> 4;
    const unsigned int channels = channelCode <= 7 ? channelCode + 1 : 2;

    if (sizeCode == 0 || rateCode == 15 || channelCode > 10 || channels != info.channels || (bytes[3] & 1u) != 0)
        return false;

    // The frame or sample number, coded like UTF-8 in one to seven bytes.
    size_t length = 1;
    juce::uint64 number = bytes[4];

    if (bytes[4] >= 0x80)
    {
        unsigned int mask = 0x40;
        while (length < 7 && (bytes[4] & mask) != 0)
            ++length, mask >>= 1;

        if (length < 2 || length > 7 || available < 4 + length + 4)
            return false;

        number = bytes[4] & (0x7fu >> length);
        for (size_t k = 1; k < length; ++k)
        {
            if ((bytes[4 + k] & 0xc0) != 0x80)
                return false;
            number = number << 6 | (bytes[4 + k] & 0x3fu);
        }
    }

    size_t end = 4 + length;
    int blockSize = blockSizeFromCode (sizeCode);

    if (sizeCode == 6 || sizeCode == 7)
    {
        const size_t extra = sizeCode == 6 ? 1 : 2;
        if (available < end + extra + 1)
            return false;
        blockSize = 1 + (sizeCode == 6 ? bytes[end] : (bytes[end] << 8 | bytes[end + 1]));
        end += extra;
    }

    end += rateCode == 12 ? 1 : (rateCode == 13 || rateCode == 14 ? 2 : 0);

    if (available < end + 1 || crc8 (bytes, end) != bytes[end])
        return false;

    const bool variableBlocks = (bytes[1] & 1u) != 0;
    frame.firstSample = (juce::int64) (variableBlocks ? number : number * (juce::uint64) info.maxBlockSize);
    frame.blockSize = blockSize;
    return blockSize <= info.maxBlockSize && (info.minBlockSize == info.maxBlockSize || variableBlocks);
}
} // namespace

juce::int64 findFlacFramesPresent (juce::InputStream& stream)
{
    StreamInfo info;

    if (! readStreamInfo (stream, info))
        return -1;

    const auto size = stream.getTotalLength();
    const auto start = juce::jmax ((juce::int64) 0, size - tailBytes);
    std::vector<unsigned char> tail ((size_t) (size - start));

    if (! stream.setPosition (start) || stream.read (tail.data(), (int) tail.size()) != (int) tail.size())
        return -1;

    // The last header that parses, passes its check sum and continues the frame before it
    // (which rules out a chance match inside the audio data). A cut frame's header still
    // counts, so at most one frame of silence can remain at the end.
    FrameExtent later;
    bool haveLater = false;

    for (size_t i = tail.size(); i-- > 0;)
    {
        FrameExtent frame;

        if (! parseFrameHeader (tail.data() + i, tail.size() - i, info, frame))
            continue;

        if (haveLater && frame.firstSample + frame.blockSize == later.firstSample)
            return later.firstSample + later.blockSize;

        later = frame;
        haveLater = true;
    }

    return haveLater && later.firstSample == 0 ? later.blockSize : -1;
}
