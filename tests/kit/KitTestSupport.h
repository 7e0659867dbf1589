#pragma once

#include "MouseEvents.h"
#include "kit/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace kittest
{
// Restores the process-wide theme flag and accent pair that a test changes.
class ThemeGuard
{
public:
    ThemeGuard()
        : wasLight (vyr::lightTheme.load())
        , accents (vyr::accentColours())
    {
    }

    ~ThemeGuard()
    {
        vyr::lightTheme.store (wasLight);
        vyr::accentColours() = accents;
    }

private:
    bool wasLight;
    std::array<juce::Colour, 2> accents;
};

// Paints a component (and its children) into an opaque image over a known background.
inline juce::Image render (juce::Component& component, juce::Colour background = juce::Colours::black)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    g.fillAll (background);
    component.paintEntireComponent (g, false);
    return image;
}

// Largest difference of the red, green and blue bytes.
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()),
                       std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

// The colour a fully covering fill of c gives over the background.
inline juce::Colour over (juce::Colour background, juce::Colour c)
{
    return background.overlaidWith (c);
}

// The bounds of the pixels that differ from the background by more than a threshold.
inline juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour background, int threshold = 40)
{
    juce::Rectangle<int> area;
    bool any = false;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (colourDistance (image.getPixelAt (x, y), background) > threshold)
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                area = any ? area.getUnion (pixel) : pixel;
                any = true;
            }

    return area;
}

// Counts the repaints of a component: JUCE hands every repaint of a visible component to its
// cached image first, which works without a window. Returning false stops the repaint
// there, so a parent's count holds only its own repaints. The component owns the counter.
class RepaintCounter : public juce::CachedComponentImage
{
public:
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++count;
        return false;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return false;
    }
    void releaseResources() override {}

    int count = 0;
};

inline RepaintCounter& countRepaints (juce::Component& component)
{
    auto* counter = new RepaintCounter();
    component.setVisible (true);
    component.setCachedComponentImage (counter);
    return *counter;
}
using testmouse::mouseAt;
} // namespace kittest
