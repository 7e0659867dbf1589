/*
 * Gives the kit's small controls their shared frame, mouse cursor and focus settings. The fill and
 * the outline both use controlFrame, so content laid out from that rectangle lines up with them.
 */
#include "kit/ControlFrame.h"

#include "kit/Theme.h"

namespace vyr::vyr_default
{
juce::Rectangle<float> controlFrame (const juce::Component& control)
{
    // Half a pixel in, a one-pixel stroke covers whole pixels: a 30 wide control gets 0.5 to 29.5.
    return { 0.5f, 0.5f, juce::jmax ((float) control.getWidth() - 1.0f, 0.0f), juce::jmax ((float) control.getHeight() - 1.0f, 0.0f) };
}

void drawControlFrame (juce::Graphics& g, const juce::Component& control, bool hovered)
{
    const auto frame = controlFrame (control);

    g.setColour (palette().control);
    g.fillRoundedRectangle (frame, controlFrameCorner);

    g.setColour (hovered ? accentColours()[0].withAlpha ((juce::uint8) 0xb2) : palette().border);
    g.drawRoundedRectangle (frame, controlFrameCorner, 1.0f);
}

void setUpSmallControl (juce::Component& control)
{
    control.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    control.setWantsKeyboardFocus (false);
    control.setMouseClickGrabsKeyboardFocus (false);
}
} // namespace vyr::vyr_default
