#pragma once

#include "engine/KeySnapshot.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The geometry and texts of the song orbit strip, separate from its painting. Times are
// seconds on the activeSeconds clock; x runs over the view's width.
namespace orbit
{
constexpr float axisY = 50.0f;
constexpr float markerInset = 14.0f;

struct TimeScale
{
    float span = 30.0f; // seconds shown across the width
    float presentX = 0.0f; // where the present moment is drawn
};

TimeScale timeScale (float activeSeconds, float width) noexcept;

// The sections that really exist in the record, whatever orbitCount claims.
int sectionCount (const KeySnapshot& snapshot) noexcept;

juce::Colour keyColour (int key);

// The start time as minutes and seconds, the fraction dropped: 187.9 s reads "3:07".
juce::String timeLabel (float startSeconds);

float markerX (int sectionIndex, float startSeconds, float span, float width) noexcept;

// Where a section begins: its marker's x and colour, the start time and the key name.
struct Marker
{
    float x = 0.0f;
    juce::Colour colour;
    juce::String timeText;
    juce::String keyText;
};

std::vector<Marker> markers (const KeySnapshot& snapshot, float span, float width);

// What the strip says while there is no section yet.
juce::String statusText (bool listening, float activeSeconds);

// Left to right: each section's colour, fading towards violet just before the next begins.
juce::ColourGradient gradient (const KeySnapshot& snapshot, float span, float width);

// One of the heard waves at proportion t of the width, with amplitude scale A and phase G.
float waveY (float t, float amplitude, float phase) noexcept;
} // namespace orbit
