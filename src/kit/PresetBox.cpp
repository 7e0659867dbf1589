/*
 * A framed box showing a muted label, the current preset's name and a drop arrow, which calls
 * onClick on release. The owner supplies the name through setName; the box only displays it. Hover
 * is looked up in paint, so the enter and exit handlers need only ask for a repaint.
 */
#include "kit/PresetBox.h"

#include "kit/ControlFrame.h"
#include "kit/SharedGfx.h"
#include "kit/Theme.h"

namespace vyr::vyr_default
{
namespace
{
    constexpr float textX = 12.5f;
    constexpr float textY = 0.5f;
    constexpr float arrowSpace = 16.0f;

    // The small down-pointing triangle at the right of the box. Poppins has no glyph for it, so
    // it is drawn as a path of the glyph's usual size rather than as a missing-glyph box.
    void drawDropArrow (juce::Graphics& g, juce::Rectangle<float> box)
    {
        constexpr float width = 7.0f;
        constexpr float height = 4.0f;
        const float right = box.getRight() - 1.0f;
        // Centres the triangle on the box's height, with its flat side up and its tip 4 pixels
        // lower.
        const float top = box.getCentreY() - height / 2.0f;

        juce::Path arrow;
        arrow.addTriangle (right - width, top, right, top, right - width / 2.0f, top + height);
        g.fillPath (arrow);
    }
} // namespace

PresetBox::PresetBox()
{
    setUpSmallControl (*this);
}

void PresetBox::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void PresetBox::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void PresetBox::mouseUp (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void PresetBox::setName (const juce::String& text)
{
    // Setting the same name again costs no repaint, so callers may do it as often as they like.
    if (text == presetName)
        return;

    presetName = text;
    repaint();
}

void PresetBox::paint (juce::Graphics& g)
{
    drawControlFrame (g, *this, isMouseOver (true));

    const auto frame = controlFrame (*this);
    const float boxWidth = juce::jmax (frame.getWidth() - 24.0f, 0.0f);
    const float boxHeight = frame.getHeight();
    const float nameX = textX + labelWidth;
    // With a 200 wide control and a labelWidth of 40, the box runs from 12.5 to 187.5 and the name
    // gets 175 - 40 - 16 = 119, ending 8 pixels before the arrow. Clamping at zero keeps a very
    // narrow control from producing negative widths.
    const float nameWidth = juce::jmax (juce::jmax (boxWidth + textX - nameX, 0.0f) - arrowSpace, 0.0f);
    const juce::Rectangle<float> textBox (textX, textY, boxWidth, boxHeight);

    g.setFont (makeFont (12.0f, FontWeight::regular));

    g.setColour (palette().textMuted);
    g.drawText (label, textBox, juce::Justification::centredLeft, true);

    g.setColour (palette().text);
    // The final true shortens a name that does not fit with an ellipsis, so it stays clear of the
    // arrow.
    g.drawText (presetName, juce::Rectangle<float> (nameX, textY, nameWidth, boxHeight), juce::Justification::centredLeft, true);

    // The arrow is filled with the current colour, so the muted one has to be set again after the
    // name.
    g.setColour (palette().textMuted);
    drawDropArrow (g, textBox);
}
} // namespace vyr::vyr_default
