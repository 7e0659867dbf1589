/*
 * Pulls four vertical metrics out of a font file held in memory and derives a size ratio from
 * them. readFontVerticalMetrics locates both tables through findTable, which does the bounds
 * checks, and then reads fixed offsets without checking again.
 */
#include "kit/FontMetricsTable.h"

#include <cstdint>
#include <cstring>

namespace vyr
{
namespace
{
    uint32_t readU32 (const unsigned char* p) noexcept
    {
        return (uint32_t (p[0]) << 24) | (uint32_t (p[1]) << 16) | (uint32_t (p[2]) << 8) | uint32_t (p[3]);
    }

    int readU16 (const unsigned char* p) noexcept { return (int (p[0]) << 8) | int (p[1]); }

    int readS16 (const unsigned char* p) noexcept
    {
        const int value = readU16 (p);
        // Undoes two's complement by hand: 0xFF38 reads as 65336 and becomes -200.
        return value >= 0x8000 ? value - 0x10000 : value;
    }

    // The table's bytes when the whole table of at least minLength bytes lies in the file.
    const unsigned char* findTable (const unsigned char* bytes, size_t size, const char* tag, size_t minLength) noexcept
    {
        if (size < 12)
            return nullptr;

        const size_t numTables = (size_t) readU16 (bytes + 4);

        for (size_t i = 0; i < numTables; ++i)
        {
            // The table directory follows a 12-byte header, with 16 bytes per record: tag,
            // checksum, offset, length.
            const size_t record = 12 + 16 * i;

            if (record + 16 > size)
                return nullptr;

            if (std::memcmp (bytes + record, tag, 4) != 0)
                continue;

            const size_t offset = readU32 (bytes + record + 8);
            const size_t length = readU32 (bytes + record + 12);

            // Only the minLength bytes the caller will read must lie inside the data. The offset
            // is compared with size first, since size - offset would otherwise wrap round to a
            // huge value.
            if (length < minLength || offset > size || size - offset < minLength)
                return nullptr;

            return bytes + offset;
        }

        return nullptr;
    }
} // namespace

bool readFontVerticalMetrics (const void* data, size_t size, FontVerticalMetrics& metrics) noexcept
{
    if (data == nullptr)
        return false;

    const auto* bytes = static_cast<const unsigned char*> (data);
    // Each minimum is the end of the last field read below: 6 + 2 and 76 + 2.
    const auto* hhea = findTable (bytes, size, "hhea", 8);
    const auto* os2 = findTable (bytes, size, "OS/2", 78);

    if (hhea == nullptr || os2 == nullptr)
        return false;

    metrics.hheaAscender = readS16 (hhea + 4);
    metrics.hheaDescender = readS16 (hhea + 6);
    metrics.winAscent = readU16 (os2 + 74);
    metrics.winDescent = readU16 (os2 + 76);
    return true;
}

float gdiFontHeightScale (const FontVerticalMetrics& metrics) noexcept
{
    // The hhea descender is normally negative, so subtracting adds it: 1050 - (-350) = 1400. With
    // a GDI height of 1600 the result is about 1.143.
    const int freeTypeHeight = metrics.hheaAscender - metrics.hheaDescender;
    const int gdiHeight = metrics.winAscent + metrics.winDescent;

    if (freeTypeHeight <= 0 || gdiHeight <= 0)
        return 1.0f;

    return (float) gdiHeight / (float) freeTypeHeight;
}

} // namespace vyr
