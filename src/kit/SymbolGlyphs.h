#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyr
{
// The few symbols the window's texts use that the embedded fonts lack (✦, ✓, ▾), drawn
// by us, so they never come out as missing-glyph boxes.
bool isKitSymbol (juce::juce_wchar character) noexcept;

// A font of the same height and horizontal scale that holds the kit's symbols.
juce::Font symbolFontLike (const juce::Font& font);
} // namespace vyr
