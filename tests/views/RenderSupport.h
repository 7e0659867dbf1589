#pragma once

#include "MouseEvents.h"
#include "kit/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Paints a component headlessly into a transparent image, optionally at a pixel scale.
inline juce::Image renderComponent (juce::Component& component, float pixelScale = 1.0f)
{
    juce::Image image (juce::Image::ARGB,
                       juce::roundToInt ((float) component.getWidth() * pixelScale),
                       juce::roundToInt ((float) component.getHeight() * pixelScale),
                       true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pixelScale));
    component.paintEntireComponent (g, true);
    return image;
}

// Selects a theme for the lifetime of the object.
class ScopedTheme
{
public:
    explicit ScopedTheme (bool light)
        : previous (vyr::lightTheme.exchange (light))
    {
    }
    ~ScopedTheme() { vyr::lightTheme.store (previous); }

private:
    bool previous;
};

// Whether any pixel in the area is not fully transparent.
inline bool anyPaintIn (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                return true;

    return false;
}

// A mouse release at a position in the component's coordinates.
inline juce::MouseEvent releaseAt (juce::Component& component, juce::Point<float> position)
{
    return testmouse::mouseAt (component, position);
}
