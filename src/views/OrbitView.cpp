/*
 * Paints the strip from the back forwards: title, dashed line, waves and stars, markers, status
 * text, comet. OrbitView::paint first works out one frame of values, and the helpers in the
 * unnamed namespace take it by reference, so the layers agree on scale, colours and wave phase.
 * The waves, stars and comet wait until a little time has been heard, while the status text
 * depends on the section count alone. Positions along the time axis come from activeSeconds,
 * movement from clockSeconds.
 */
#include "views/OrbitView.h"

#include "display/Glow.h"
#include "kit/KitGraphics.h"
#include "views/OrbitLayout.h"
#include "views/ViewColours.h"

#include <cmath>

namespace
{
constexpr float waveStep = 6.0f;
constexpr int numStars = 70;

// Lives for one paint only, since it refers to the state instead of copying it. It is filled by
// position, so the order of the fields matters.
struct OrbitFrame
{
    const DisplayState& state;
    float width;
    float height;
    orbit::TimeScale scale;
    juce::ColourGradient gradient;
    float phase;
};

juce::Colour starColour()
{
    return viewColours::light() ? juce::Colour (0xff6d5bd0u) : viewColours::white;
}

void paintTitle (juce::Graphics& g)
{
    vyr::drawTrackedText (g, juce::String::fromUTF8 ("SONG ORBIT  \xc2\xb7  LA TONALIDAD A LO LARGO DE TU CANCI\xc3\x93N"), 0.0f, 9.0f, vyr::makeFont (8.5f, vyr::medium), 3.0f, viewColours::muted(), false);
}

void paintFutureLine (juce::Graphics& g, const OrbitFrame& frame)
{
    juce::Path line;
    line.startNewSubPath (frame.scale.presentX, orbit::axisY);
    line.lineTo (frame.width, orbit::axisY);

    const float dashes[] { 2.0f, 6.0f };
    juce::Path dashed;
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, line, dashes, 2);

    g.setColour (viewColours::muted().withAlpha ((juce::uint8) 0x59));
    g.fillPath (dashed);
}

juce::Path wavePath (const OrbitFrame& frame, float amplitude, float phase)
{
    // Goes one step past the present so that the line reaches the clip edge: with the present at
    // 100 the limit is 106 and the last point lies at 102, beyond the clip at 101.
    const float lastX = juce::jmin (frame.scale.presentX + waveStep, frame.width);
    juce::Path path;

    for (int i = 0; (float) i * waveStep <= lastX; ++i)
    {
        const float x = (float) i * waveStep;
        const float y = orbit::waveY (x / frame.width, amplitude, phase);

        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }

    return path;
}

void strokeWithGradient (juce::Graphics& g, const OrbitFrame& frame, const juce::Path& path, float opacity, const juce::PathStrokeType& stroke)
{
    // The gradient has to be set before the opacity, because setting a fill replaces the opacity
    // along with it.
    g.setGradientFill (frame.gradient);
    g.setOpacity (opacity);
    g.strokePath (path, stroke);
}

void paintWaves (juce::Graphics& g, const OrbitFrame& frame)
{
    const float amplitudes[] { 1.0f, 0.75f, 0.5f };
    const float strengths[] { 0.55f, 0.45f, 0.75f };
    const float glowWidths[] { 9.0f, 5.0f, 2.0f };

    // Each wave is stroked three times, wide and faint to narrow and strong. The first gets 21.6
    // px at about 0.12, 9 px at about 0.19, then a 1 px line at 0.55.
    for (int k = 0; k < 3; ++k)
    {
        const auto path = wavePath (frame, amplitudes[k], 1.3f * (float) k + frame.phase);
        const float glowWidth = glowWidths[k];
        const bool core = k == 2;

        using Stroke = juce::PathStrokeType;
        strokeWithGradient (g, frame, path, 0.22f * strengths[k], Stroke (2.4f * glowWidth, Stroke::curved, Stroke::rounded));
        strokeWithGradient (g, frame, path, 0.35f * strengths[k], Stroke (glowWidth, Stroke::curved, Stroke::rounded));
        strokeWithGradient (g, frame, path, core ? 0.95f : 0.55f, Stroke (core ? 1.6f : 1.0f, Stroke::mitered, Stroke::butt));
    }

    g.setOpacity (1.0f);
}

void paintStars (juce::Graphics& g, const OrbitFrame& frame)
{
    // Seeded afresh on every paint, so every star keeps its place as the present moves on.
    juce::Random random (11);

    for (int i = 0; i < numStars; ++i)
    {
        const float x = random.nextFloat() * frame.width;
        const float y = (random.nextFloat() - 0.5f) * 52.0f + orbit::axisY;
        const float radius = random.nextFloat() * 1.3f + 0.3f;

        // Skipped only after all three numbers are drawn; leaving earlier would shift the sequence
        // and move every later star.
        if (x > frame.scale.presentX)
            continue;

        // Runs from 0.3 to 1, so the alpha stays between 0.21 and 0.7; adding i puts the stars out
        // of step.
        const double twinkle = std::abs (std::sin (3.0 * frame.state.clockSeconds + i)) * 0.7 + 0.3;
        g.setColour (starColour().withAlpha ((float) (twinkle * 0.7)));
        g.fillEllipse (x - radius, y - radius, 2.0f * radius, 2.0f * radius);
    }
}

void paintHeardPart (juce::Graphics& g, const OrbitFrame& frame)
{
    // Restores the full clip region on return, so the markers and comet are not cut at the
    // present.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (0, 0, (int) std::floor (frame.scale.presentX) + 1, (int) std::ceil (frame.height));

    paintWaves (g, frame);
    paintStars (g, frame);
}

void paintMarker (juce::Graphics& g, const orbit::Marker& marker)
{
    drawGlow (g, marker.x, orbit::axisY, 16.0f, marker.colour, 0.55f);

    const juce::Rectangle<float> dot (marker.x - 4.5f, orbit::axisY - 4.5f, 9.0f, 9.0f);
    g.setColour (viewColours::white);
    g.fillEllipse (dot);
    g.setColour (marker.colour);
    g.drawEllipse (dot, 1.5f);

    vyr::drawTrackedText (g, marker.timeText, marker.x + 12.0f, 36.0f, vyr::makeFont (8.5f, vyr::medium), 2.0f, viewColours::muted(), false);
    vyr::drawTrackedText (g, marker.keyText, marker.x + 12.0f, 78.0f, vyr::makeFont (11.0f, vyr::bold), 1.0f, viewColours::ink(), false);
}

void paintMarkers (juce::Graphics& g, const OrbitFrame& frame)
{
    for (const auto& marker : orbit::markers (frame.state.snapshot, frame.scale.span, frame.width))
        paintMarker (g, marker);
}

void paintStatus (juce::Graphics& g, const OrbitFrame& frame)
{
    vyr::drawTrackedText (g, orbit::statusText (frame.state.listening, frame.state.snapshot.activeSeconds), frame.width / 2.0f, 80.0f, vyr::makeFont (9.0f, vyr::medium), 3.0f, viewColours::muted(), true);
}

void paintComet (juce::Graphics& g, const OrbitFrame& frame)
{
    const float x = frame.scale.presentX;
    // Amplitude 0.5 and offset 2.6 are those of the third wave in paintWaves (1.3 * 2), which
    // keeps the comet on that line; change them together.
    const float y = orbit::waveY (x / frame.width, 0.5f, frame.phase + 2.6f);

    juce::Path tail;
    tail.addTriangle (x, y - 2.5f, x - 120.0f, y, x, y + 2.5f);
    g.setGradientFill (juce::ColourGradient (viewColours::white.withAlpha ((juce::uint8) 0xe6), x, y, juce::Colour (0x00ff4fd8u), x - 120.0f, y, false));
    g.fillPath (tail);

    drawGlow (g, x, y, 18.0f, viewColours::gold(), 0.95f);

    g.setColour (viewColours::white);
    g.fillEllipse (x - 3.5f, y - 3.5f, 7.0f, 7.0f);
}
} // namespace

// The pointer is kept and read at every paint, so the state must outlive the view.
OrbitView::OrbitView (const DisplayState* displayState)
    : state (displayState)
{
    jassert (state != nullptr);
    setInterceptsMouseClicks (false, false);
}

void OrbitView::paint (juce::Graphics& g)
{
    const float width = (float) getWidth();
    // The wave helpers divide by the width, so an empty view stops here.
    if (width <= 0.0f)
        return;

    // The gradient and the markers both use this span, which keeps colour changes and markers
    // aligned.
    const auto scale = orbit::timeScale (state->snapshot.activeSeconds, width);
    const OrbitFrame frame { *state, width, (float) getHeight(), scale, orbit::gradient (state->snapshot, scale.span, width), (float) (1.2 * state->clockSeconds) };
    const bool heard = state->snapshot.activeSeconds > 0.05f;

    paintTitle (g);
    paintFutureLine (g, frame);

    if (heard)
        paintHeardPart (g, frame);

    paintMarkers (g, frame);

    if (orbit::sectionCount (state->snapshot) == 0)
        paintStatus (g, frame);

    if (heard)
        paintComet (g, frame);
}
