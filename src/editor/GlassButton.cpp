/*
 * Paints a pill-shaped button with one of two faces, picked once at construction, and runs onClick
 * when the mouse is released inside it. The hover state is not stored: entering and leaving just
 * ask for a repaint, and paint then reads the mouse position afresh.
 */
#include "editor/GlassButton.h"

#include "display/Glow.h"
#include "kit/KitGraphics.h"
#include "views/ViewColours.h"

GlassButton::GlassButton (juce::String buttonText, bool accentStyle)
    : text (std::move (buttonText))
    , accent (accentStyle)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void GlassButton::paint (juce::Graphics& g)
{
    // The pill is inset by 1 pixel on each side, leaving room for the hover outline, whose stroke
    // straddles its edge. An 86 x 36 button gets an 84 x 34 pill centred at (43, 18); the clamp
    // stops tiny sizes from going negative.
    const float w = juce::jmax ((float) getWidth() - 2.0f, 0.0f);
    const float h = juce::jmax ((float) getHeight() - 2.0f, 0.0f);
    const bool hovering = isMouseOver (false);

    if (accent)
        paintAccentFace (g, w, h, hovering);
    else
        paintGlassFace (g, w, h, hovering);

    vyr::drawTrackedText (g,
                          text,
                          w / 2.0f + 1.0f,
                          h / 2.0f + 5.0f,
                          vyr::makeFont (10.5f, vyr::bold),
                          2.5f,
                          accent ? viewColours::white : viewColours::ink(),
                          true);
}

void GlassButton::paintAccentFace (juce::Graphics& g, float w, float h, bool hovering)
{
    // Drawn before the pill, whose fill then covers the middle of the glow.
    drawGlow (g, w / 2.0f + 1.0f, h / 2.0f + 1.0f, 0.62f * w, viewColours::pink, hovering ? 0.55f : 0.35f);

    g.setGradientFill (juce::ColourGradient (viewColours::violet, 1.0f, 0.0f, viewColours::pink, w + 1.0f, 0.0f, false));
    g.fillRoundedRectangle (1.0f, 1.0f, w, h, h / 2.0f);
}

void GlassButton::paintGlassFace (juce::Graphics& g, float w, float h, bool hovering)
{
    vyr::drawGlassPill (g, { 1.0f, 1.0f, w, h });

    if (hovering)
    {
        g.setColour (viewColours::cyan.withAlpha ((juce::uint8) 0x99));
        g.drawRoundedRectangle (1.0f, 1.0f, w, h, h / 2.0f, 1.0f);
    }
}

void GlassButton::mouseUp (const juce::MouseEvent& event)
{
    // An empty std::function throws when called, so a button nobody has wired must be tested
    // first.
    if (isReleaseInside (*this, event) && onClick)
        onClick();
}

void GlassButton::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void GlassButton::mouseExit (const juce::MouseEvent&)
{
    repaint();
}
