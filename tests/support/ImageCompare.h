#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

namespace testimage
{
// Sum of the channel differences of two colours, ignoring alpha.
inline int difference (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
           + std::abs (a.getBlue() - b.getBlue());
}

// Pixels whose colour differs visibly between two pictures, within a box.
inline int changedPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> box)
{
    int changed = 0;
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            if (difference (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 6)
                ++changed;
    return changed;
}
} // namespace testimage
