#pragma once

#include <cstddef>

namespace vyr
{
// The vertical metrics of a TrueType or OpenType font file that decide how big its text
// comes out: FreeType scales glyphs by the 'hhea' ascender and descender, the Windows GDI
// by the 'OS/2' table's usWinAscent and usWinDescent.
struct FontVerticalMetrics
{
    int hheaAscender = 0;
    int hheaDescender = 0;
    int winAscent = 0;
    int winDescent = 0;
};

// Reads the two tables from the font file's bytes; false when either is missing or the
// data is too short.
bool readFontVerticalMetrics (const void* data, size_t size, FontVerticalMetrics& metrics) noexcept;

// How much larger than the Windows typeface draws them the glyphs must be to come out the
// size FreeType gives them at the same font height.
float gdiFontHeightScale (const FontVerticalMetrics& metrics) noexcept;
} // namespace vyr
