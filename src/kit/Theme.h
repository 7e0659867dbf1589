#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>

namespace vyr
{
// Process-wide theme: true selects the light theme, false (the start-up value) the dark one.
// Read while painting, so every paint follows a flip without further calls.
extern std::atomic<bool> lightTheme;

// The colours of one theme.
struct Palette
{
    juce::Colour text;
    juce::Colour textMuted;
    juce::Colour textFaint;
    juce::Colour border;
    juce::Colour surface;
    juce::Colour surfaceAlt;
    juce::Colour surfaceDeep;
    juce::Colour wash;
    juce::Colour divider;
    juce::Colour control;
    juce::Colour background;
    juce::Colour tickOff;
    juce::Colour knobTrack;
};

const Palette& lightPalette();
const Palette& darkPalette();

// The palette of the theme selected at the moment of the call.
const Palette& palette();

// The process-wide accent pair: [0] accent A, [1] accent B. Writable, so the program can
// brand the kit; re-run applyThemeColours afterwards.
std::array<juce::Colour, 2>& accentColours();

// Pushes the current theme and accents into the JUCE colour ids that the framework's own
// components (popup menus, text editors, alert windows) read.
void applyThemeColours (juce::LookAndFeel& lf);
} // namespace vyr
