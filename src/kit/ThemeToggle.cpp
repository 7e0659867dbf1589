/*
 * Shows the theme as a thumb behind one of two icons and flips it on a click. The flag lightTheme
 * is the only state: mouseUp changes it and paint reads it afresh, so the control keeps no copy
 * that could fall out of step. The repaint is left to the onChange handler.
 */
#include "kit/ThemeToggle.h"

#include "kit/ControlFrame.h"
#include "kit/Theme.h"
#include "kit/ThemeFile.h"

namespace vyr::vyr_default
{
namespace
{
    constexpr float innerX = 4.5f;
    constexpr float innerY = 3.5f;

    struct ToggleHalves
    {
        juce::Rectangle<float> moon;
        juce::Rectangle<float> sun;
        float centreY;
    };

    // Only the frame's size is used; the positions are fixed offsets. A 66 x 34 frame gives inner
    // 60 and half 30, so the moon half starts at x 4.5 and the sun half at 34.5, both 28 wide and
    // 28 high, with centreY 17.5. The clamps turn a tiny frame into empty halves instead of
    // negative sizes.
    ToggleHalves halvesOf (juce::Rectangle<float> frame)
    {
        const float inner = juce::jmax (frame.getWidth() - 6.0f, 0.0f);
        const float half = inner / 2.0f;
        const float innerHeight = juce::jmax (frame.getHeight() - 6.0f, 0.0f);

        return { { innerX, innerY, juce::jmax (half - 2.0f, 0.0f), innerHeight },
                 { half + innerX, innerY, juce::jmax (inner - half - 2.0f, 0.0f), innerHeight },
                 innerHeight / 2.0f + innerY };
    }

    void drawThumb (juce::Graphics& g, juce::Rectangle<float> thumb)
    {
        if (thumb.isEmpty())
            return;

        const auto& accents = accentColours();
        g.setGradientFill (juce::ColourGradient (accents[0], thumb.getTopLeft(), accents[1], thumb.getBottomRight(), false));
        g.fillRoundedRectangle (thumb, 7.0f);
    }

    void drawMoon (juce::Graphics& g, float cx, float cy, bool light)
    {
        juce::Path disc;
        disc.addEllipse (cx - 6.0f, cy - 6.0f, 12.0f, 12.0f);

        juce::Path crescent (disc);
        crescent.addEllipse (cx - 2.2f, cy - 8.6f, 11.0f, 11.0f);
        // Even-odd filling cancels the overlap of the two circles and so cuts the bite out of the
        // moon. The part of the second circle outside the disc would still be filled, which is why
        // the clip to the disc is needed.
        crescent.setUsingNonZeroWinding (false);

        // Restores the clip on return; otherwise the sun, drawn next, would be cut off by the
        // moon's disc.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (disc);
        g.setColour (light ? juce::Colour (0xff8a93a6) : juce::Colours::white);
        g.fillPath (crescent);
    }

    void drawSun (juce::Graphics& g, float sx, float cy, bool light)
    {
        g.setColour (light ? juce::Colours::white : juce::Colour (0xff6b7487));
        g.fillEllipse (sx - 3.3f, cy - 3.3f, 6.6f, 6.6f);

        for (int i = 0; i < 8; ++i)
        {
            // Eight rays 45 degrees apart, the first pointing up; they start at 5.2, clear of the
            // disc of radius 3.3.
            const float a = (float) i * juce::MathConstants<float>::twoPi / 8.0f;
            const float s = std::sin (a);
            const float c = std::cos (a);
            g.drawLine (sx + 5.2f * s, cy - 5.2f * c, sx + 7.2f * s, cy - 7.2f * c, 1.5f);
        }
    }

    // Flips the flag in one atomic step and returns the new theme.
    bool flipTheme()
    {
        bool previous = lightTheme.load();

        // A failed exchange reloads previous with the current value, so the retry flips what is
        // really there and two simultaneous flips both count.
        while (! lightTheme.compare_exchange_weak (previous, ! previous))
        {
        }

        return ! previous;
    }
} // namespace

ThemeToggle::ThemeToggle()
{
    setUpSmallControl (*this);
}

void ThemeToggle::mouseUp (const juce::MouseEvent&)
{
    // The flag and the file are updated before onChange, so the handler already sees the new
    // theme.
    writeThemeFile (flipTheme());

    if (onChange)
        onChange();
}

void ThemeToggle::paint (juce::Graphics& g)
{
    drawControlFrame (g, *this, false);

    const bool light = lightTheme.load();
    const auto halves = halvesOf (controlFrame (*this));

    // The thumb goes first so that the icons lie on top of it; the icon of the active theme is the
    // white one.
    drawThumb (g, light ? halves.sun : halves.moon);
    drawMoon (g, halves.moon.getWidth() / 2.0f + innerX, halves.centreY, light);
    drawSun (g, halves.sun.getCentreX(), halves.centreY, light);
}
} // namespace vyr::vyr_default
