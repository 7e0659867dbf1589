#pragma once

#include <juce_graphics/juce_graphics.h>

// The logo resampled to the size it is shown at on the screen: drawn straight from its
// full-size image it would be shrunk many times over without smoothing, which looks jagged.
// Keeps the last result, so it is resampled only when the scale or the theme changes.
class LogoImage
{
public:
    // The logo drawn into `area` (design units), sharp at the context's current scale.
    void draw (juce::Graphics& g, const juce::Image& source, juce::Rectangle<float> area);

    // source shrunk to width x height pixels: halved step by step (each step averages
    // 2 x 2 pixels), then resampled once with high quality.
    static juce::Image resample (const juce::Image& source, int width, int height);

private:
    juce::Image cachedSource;
    juce::Image cached;
};
