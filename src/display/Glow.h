#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

// Pre-rendered soft glows: one round falloff mask and one tinted copy of it per colour, so
// that a glow costs a single image draw. Shared through juce::SharedResourcePointer: the
// editor content holds one reference for its whole life, drawGlow takes one per call.
struct GlowCache
{
    static constexpr int maskSize = 128;
    static constexpr size_t maxTintedColours = 33;

    GlowCache();

    // The mask tinted with the given colour (its alpha ignored), made on first use.
    const juce::Image& tintedImage (juce::Colour colour);

    juce::Image mask;
    std::map<juce::uint32, juce::Image> tinted;
};

// A soft round glow of the given radius centred at (cx, cy); its strength is the colour's
// alpha times opacity. Leaves the graphics opacity at 1 and the resampling quality low.
void drawGlow (juce::Graphics& g, float cx, float cy, float radius, juce::Colour colour, float opacity);
