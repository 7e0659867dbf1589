#pragma once

#include <juce_core/juce_core.h>

namespace vyr
{
// Window widths the kit's editors accept, and the width of a first opening.
constexpr int minimumWindowWidth = 660;
constexpr int maximumWindowWidth = 1760;
constexpr int defaultWindowWidth = 1100;

// "window_<product name>.txt" in the settings folder: the last window width, as a decimal
// integer with no line break. The height is never stored.
juce::File windowSizeFile();

// The saved width when the file is a small regular file holding one from 660 to 1760,
// otherwise 1100.
int readSavedWindowWidth();

// Replaces the file with the width; a failure to write is ignored.
void writeSavedWindowWidth (int width);
} // namespace vyr
