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

// The factor by which a font height must grow on this platform so that glyphs come out the
// size they have on Linux, where the window was designed: 1 everywhere but Windows.
float platformFontHeightScale (const void* data, size_t size) noexcept;

// The same factor for given metrics, as the Windows typeface back-end needs it.
float gdiFontHeightScale (const FontVerticalMetrics& metrics) noexcept;
} // namespace vyr
