/*
 * A framed button that paints a gear or chevron as a path and calls onClick on release. Entering
 * and leaving only ask for a repaint; paint itself looks up the hover state, so no flag has to be
 * kept in step.
 */
#include "kit/IconButton.h"

#include "kit/ControlFrame.h"
#include "kit/Theme.h"

namespace vyr::vyr_default
{
namespace
{
    // Sixteen flat segments, 22.5 degrees apart, alternate between radius 8 and 6.2, which makes
    // eight teeth. Each segment has two corners, 0.17 radians either side of its centre.
    juce::Path gearPath (float cx, float cy)
    {
        juce::Path path;
        bool first = true;

        for (int i = 0; i < 16; ++i)
        {
            const float centre = (float) i * juce::MathConstants<float>::twoPi / 16.0f;
            const float radius = i % 2 == 0 ? 8.0f : 6.2f;

            for (float angle : { centre - 0.17f, centre + 0.17f })
            {
                // Sine for x and minus cosine for y put angle 0 at the top and run clockwise on
                // screen.
                const juce::Point<float> point (cx + radius * std::sin (angle), cy - radius * std::cos (angle));

                if (first)
                    path.startNewSubPath (point);
                else
                    path.lineTo (point);

                first = false;
            }
        }

        path.closeSubPath();
        path.addEllipse (cx - 2.8f, cy - 2.8f, 5.6f, 5.6f);
        return path;
    }

    void drawChevron (juce::Graphics& g, float cx, float cy, bool pointsRight)
    {
        // The sign of t mirrors the shape: pointing right, the ends are at cx - 2.5 and the tip at
        // cx + 2.5; pointing left, they swap.
        const float t = pointsRight ? 2.5f : -2.5f;

        juce::Path path;
        path.startNewSubPath (cx - t, cy - 5.0f);
        path.lineTo (cx + t, cy);
        path.lineTo (cx - t, cy + 5.0f);

        g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
} // namespace

IconButton::IconButton()
{
    setUpSmallControl (*this);
}

void IconButton::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void IconButton::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void IconButton::mouseUp (const juce::MouseEvent& e)
{
    // JUCE sends the release to the component that was pressed, even when the pointer has since
    // left it, so dragging off cancels the click.
    const bool inside = e.position.x >= 0.0f && e.position.y >= 0.0f
                        && e.position.x < (float) getWidth() && e.position.y < (float) getHeight();

    if (inside && onClick)
        onClick();
}

void IconButton::paint (juce::Graphics& g)
{
    drawControlFrame (g, *this, isMouseOver (true));

    const auto frame = controlFrame (*this);
    // The 0.5 is the frame's own offset: a 30 wide button has a 29 wide frame, and 14.5 + 0.5 =
    // 15.
    const float cx = frame.getWidth() / 2.0f + 0.5f;
    const float cy = frame.getHeight() / 2.0f + 0.5f;

    g.setColour (lightTheme.load() ? juce::Colour (0xff3b4458) : juce::Colour (0xffc9d1df));

    // An icon value other than the two chevrons shows the gear.
    if (icon == chevronLeft || icon == chevronRight)
        drawChevron (g, cx, cy, icon == chevronRight);
    else
        g.fillPath (gearPath (cx, cy));
}
} // namespace vyr::vyr_default
