#pragma once

#include "kit/Theme.h"

#include <juce_graphics/juce_graphics.h>

// The fixed brand colours and the theme-dependent text colours shared by the glass
// controls and the two views; the theme ones are chosen at the moment of painting.
namespace viewColours
{
inline const juce::Colour cyan { 0xff3ff0ffu };
inline const juce::Colour violet { 0xff8b5cffu };
inline const juce::Colour pink { 0xffff4fd8u };
inline const juce::Colour white { 0xffffffffu };

inline bool light() { return vyr::lightTheme.load(); }

inline juce::Colour ink() { return juce::Colour (light() ? 0xff1b1530u : 0xfff3f0ffu); }
inline juce::Colour muted() { return juce::Colour (light() ? 0xff6e6890u : 0xff9a93b8u); }
inline juce::Colour gold() { return juce::Colour (light() ? 0xffc98a00u : 0xffffd166u); }
} // namespace viewColours
