/*
 * Paints the listening orb in layers, from back to front: pulse ring, glow, sphere, texts. Apart
 * from the missing-input flag, what it shows is read from the shared display state at each paint.
 * It never asks for a repaint itself, so changes appear when its parent repaints, and a click is
 * just handed to onClick.
 */
#include "editor/OrbButton.h"

#include "display/Glow.h"
#include "editor/GlassButton.h"
#include "kit/KitGraphics.h"
#include "views/ViewColours.h"

#include <cmath>

namespace
{
constexpr float orbRadius = 48.0f;

bool isSearching (const DisplayState& state)
{
    return state.listening && ! state.hasKey;
}
} // namespace

OrbButton::OrbButton (const DisplayState* displayState)
    : state (displayState)
{
    // The state is borrowed and read without a null check when painting, so its owner must keep it
    // alive longer than this button.
    jassert (state != nullptr);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

void OrbButton::paint (juce::Graphics& g)
{
    const float centre = (float) getWidth() / 2.0f;
    const bool searching = isSearching (*state);

    if (searching)
        paintPulseRing (g, centre);

    drawGlow (g, centre, centre, 91.2f, viewColours::violet, state->listening ? 0.85f : 0.35f);

    // While searching, the radius swings by 5 percent either way, between 45.6 and 50.4, about 1.6
    // times a second.
    const float breathing = searching ? 1.0f + 0.05f * (float) std::sin (10.0 * state->clockSeconds) : 1.0f;
    paintSphere (g, centre, orbRadius * breathing);
    paintTexts (g, centre);
}

void OrbButton::paintPulseRing (juce::Graphics& g, float centre) const
{
    // The phase runs from 0 to 1 about every 0.77 s while the ring grows and fades. At phase 0.5
    // its radius is 48 + 15 = 63 and its alpha 128.
    const float phase = (float) std::fmod (state->clockSeconds * 1.3, 1.0);
    const float ringRadius = orbRadius + 30.0f * phase;

    g.setColour (viewColours::cyan.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((1.0f - phase) * 255.0f))));
    g.drawEllipse (centre - ringRadius, centre - ringRadius, 2.0f * ringRadius, 2.0f * ringRadius, 2.0f);
}

void OrbButton::paintSphere (juce::Graphics& g, float centre, float radius) const
{
    const float highlightX = centre - 0.3f * radius;
    const float highlightY = centre - 0.4f * radius;

    if (state->listening)
    {
        // The gradient is radial, centred on the highlight up and to the left, and reaches as far
        // as the second point. For radius 48 that is about 81.7 units, which puts cyan near 14.7
        // and violet near 45 from the highlight.
        juce::ColourGradient gradient (viewColours::white, highlightX, highlightY, viewColours::pink, centre + 0.8f * radius, centre + 0.9f * radius, true);
        gradient.addColour (0.18, viewColours::cyan);
        gradient.addColour (0.55, viewColours::violet);
        g.setGradientFill (gradient);
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffb9b3d6u), highlightX, highlightY, juce::Colour (0xff5a5378u), centre + radius, centre + radius, true));
    }

    g.fillEllipse (centre - radius, centre - radius, 2.0f * radius, 2.0f * radius);
}

void OrbButton::paintTexts (juce::Graphics& g, float centre) const
{
    // Paused is tested first, so a paused orb says so even when a key is held.
    const juce::String word = ! state->listening ? "PAUSED" : (state->hasKey ? "LOCKED" : "LISTEN");
    vyr::drawTrackedText (g, word, centre, centre + 2.0f, vyr::makeFont (11.0f, vyr::bold), 3.0f, viewColours::white, true);

    // The missing-input text also wins over the seconds when a key is locked. Seconds show one
    // decimal, so 12.34 reads "12.3 s".
    const juce::String line = ! state->listening ? juce::String ("clic = seguir")
                              : inputMissing     ? juce::String ("sin entrada")
                                                 : juce::String (state->snapshot.activeSeconds, 1) + " s";
    vyr::drawTrackedText (g, line, centre, centre + 17.0f, vyr::makeFont (8.0f, vyr::regular), 2.0f, viewColours::white.withAlpha ((juce::uint8) 0xd9), true);
}

void OrbButton::mouseUp (const juce::MouseEvent& event)
{
    if (isReleaseInside (*this, event) && onClick)
        onClick();
}
