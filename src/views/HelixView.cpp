/*
 * Paints the twelve notes on a turning helix with the key's centre, or a searching pulse, in the
 * middle. Each paint reads the display state afresh, gathers what the helpers share into one
 * HelixFrame, and draws strictly from bottom to top: rings, helix line, centre, notes. Segments
 * and notes are sorted by depth, so nearer ones cover farther ones. Only the rings are cached, as
 * an image that is rendered again when the size, the light setting or the pixel scale changes.
 */
#include "views/HelixView.h"

#include "display/Glow.h"
#include "engine/KeyVocabulary.h"
#include "kit/KitGraphics.h"
#include "views/HelixLayout.h"
#include "views/ViewColours.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Built anew for each paint. It refers to the state rather than copying it, so it must not be kept
// beyond that call.
struct HelixFrame
{
    const DisplayState& state;
    float centreX;
    bool keyShown;
    juce::Point<float> centre;
};

// One short straight piece of the helix line; position is where it starts, depth the mean of its
// two ends.
struct Segment
{
    juce::Line<float> line;
    float depth;
    float position;
};

juce::Colour brandColourAt (float proportion)
{
    return vyr::brandGradient (0.0f, 0.0f, 1.0f, 0.0f).getColourAtPosition ((double) juce::jlimit (0.0f, 1.0f, proportion));
}

juce::Colour helixLineColour() { return juce::Colour (viewColours::light() ? 0xff9a90c8u : 0xff5b5288u); }
juce::Colour spokeColour() { return viewColours::light() ? juce::Colour (0xff3a2f70u) : viewColours::white; }
juce::Colour unlitNoteColour() { return juce::Colour (viewColours::light() ? 0xffb3abd6u : 0xff3d3566u); }

void paintRings (juce::Graphics& g, float centreX)
{
    // Each ring is wider and rounder than the last: rx is 150, 196.5 and 243, ry about 54, 82 and
    // 114, while the opacity falls from 0.3 through 0.22 to 0.14.
    for (int i = 0; i < 3; ++i)
    {
        const float rx = (1.0f + 0.31f * (float) i) * helix::radiusX;
        const float ry = (0.36f + 0.055f * (float) i) * rx;

        juce::Path ring;
        ring.addEllipse (centreX - rx, helix::levelY - ry, 2.0f * rx, 2.0f * ry);

        if (i == 1)
        {
            const float dashes[] { 3.0f, 6.0f };
            juce::Path dashed;
            juce::PathStrokeType (1.0f).createDashedStroke (dashed, ring, dashes, 2);
            ring = dashed;
        }
        else
        {
            juce::Path outline;
            juce::PathStrokeType (1.0f).createStrokedPath (outline, ring);
            ring = outline;
        }

        g.setGradientFill (vyr::brandGradient (centreX - rx, helix::levelY, centreX + rx, helix::levelY));
        // Setting a fill replaces the opacity too, so the opacity has to follow the gradient.
        g.setOpacity (0.3f - 0.08f * (float) i);
        g.fillPath (ring);
    }

    g.setOpacity (1.0f);
}

std::vector<Segment> helixSegments (const HelixFrame& frame)
{
    std::vector<Segment> segments;
    segments.reserve (240);

    for (int i = 0;; ++i)
    {
        // Computed from i, not accumulated, so rounding errors do not add up. The last start is
        // 11.36 (i = 147), so 148 pieces run from -0.4 to 11.44, a little past the first and last
        // places.
        const double p = -0.4 + 0.08 * i;
        if (p > 11.4)
            break;

        const double spin = frame.state.spinPhase;
        const float depth = 0.5f * (helix::depth (p, spin) + helix::depth (p + 0.08, spin));
        segments.push_back ({ { helix::point (p, spin, frame.centreX), helix::point (p + 0.08, spin, frame.centreX) },
                              depth,
                              (float) p });
    }

    // Back to front, so that the near strands cross over the far ones.
    std::stable_sort (segments.begin(), segments.end(), [] (const Segment& a, const Segment& b)
                      { return a.depth < b.depth; });
    return segments;
}

void paintHelixLine (juce::Graphics& g, const HelixFrame& frame)
{
    for (const auto& segment : helixSegments (frame))
    {
        // Alpha runs from 0.25 at the back (depth -1) to 0.85 at the front (+1).
        const float alpha = (segment.depth + 1.0f) * 0.3f + 0.25f;
        // The literals 3, 9 and the 6 below repeat firstKeyPlace, lastKeyPlace and their distance;
        // change them together. A piece starting at 6.0 takes the colour halfway along the
        // gradient.
        const bool inKeyRange = frame.keyShown && segment.position >= 3.0f && segment.position <= 9.0f;

        if (inKeyRange)
        {
            g.setColour (brandColourAt ((segment.position - 3.0f) / 6.0f).withAlpha (alpha));
            g.drawLine (segment.line, 3.2f);
        }
        else
        {
            g.setColour (helixLineColour().withAlpha (alpha * 0.6f));
            g.drawLine (segment.line, 1.6f);
        }
    }
}

void paintKeyTriangles (juce::Graphics& g, const HelixFrame& frame)
{
    const double spin = frame.state.spinPhase;

    // Five overlapping triangles, from places 3-4-5 to 7-8-9; going further would leave the key's
    // places.
    for (int h = helix::firstKeyPlace; h <= helix::lastKeyPlace - 2; ++h)
    {
        const auto a = helix::point (h, spin, frame.centreX);
        const auto b = helix::point (h + 1, spin, frame.centreX);
        const auto c = helix::point (h + 2, spin, frame.centreX);

        juce::Path triangle;
        triangle.addTriangle (a, b, c);
        const auto gradient = vyr::brandGradient (a.x, a.y, c.x, c.y);

        g.setGradientFill (gradient);
        g.setOpacity (0.06f);
        g.fillPath (triangle);

        g.setGradientFill (gradient);
        g.setOpacity (0.35f);
        g.strokePath (triangle, juce::PathStrokeType (0.8f));
    }

    g.setOpacity (1.0f);
}

// Needs a shown key: the places are looked up as if there is one, and paint gets here only when
// keyShown is true.
void paintSpokes (juce::Graphics& g, const HelixFrame& frame)
{
    const int tonic = tonicOf (frame.state.snapshot.key);

    for (int j = helix::firstKeyPlace; j <= helix::lastKeyPlace; ++j)
    {
        const bool toTonic = helix::pitchClassAt (j, true, frame.state.snapshot.key) == tonic;
        g.setColour (spokeColour().withAlpha (toTonic ? 0.7f : 0.18f));
        g.drawLine ({ frame.centre, helix::point (j, frame.state.spinPhase, frame.centreX) }, toTonic ? 1.6f : 0.8f);
    }
}

void paintKeyCentre (juce::Graphics& g, const HelixFrame& frame)
{
    const auto& state = frame.state;
    const auto c = frame.centre;

    paintKeyTriangles (g, frame);

    // A newly revealed key flares and settles: the extra size is 95 at 0 s, 47.5 at 0.3 s and
    // nothing from 0.6 s on, where jmax keeps it from going negative.
    const float burst = 95.0f * (float) juce::jmax (1.0 - state.revealSeconds / 0.6, 0.0);
    drawGlow (g, c.x, c.y, 52.0f + burst, viewColours::gold(), 0.85f + 0.1f * (float) std::sin (4.0 * state.clockSeconds));
    drawGlow (g, c.x, c.y, 30.0f, viewColours::pink, 0.35f);

    paintSpokes (g, frame);

    g.setColour (viewColours::white);
    g.fillEllipse (c.x - 6.0f, c.y - 6.0f, 12.0f, 12.0f);

    // The cast selects the 0 to 255 alpha overload; 0xbf is about 75 percent.
    vyr::drawTrackedText (g, "KEY CENTER", c.x, c.y + 32.0f, vyr::makeFont (8.5f, vyr::medium), 3.0f, viewColours::ink().withAlpha ((juce::uint8) 0xbf), true);
}

void paintSearchingCentre (juce::Graphics& g, const HelixFrame& frame)
{
    const auto c = frame.centre;
    // The strength swings between 0.05 and 0.45, so it never drops below zero, about once every
    // 0.7 s.
    drawGlow (g, c.x, c.y, 40.0f, viewColours::cyan, 0.25f + 0.2f * (float) std::sin (9.0 * frame.state.clockSeconds));

    g.setColour (viewColours::white.withAlpha (0.8f));
    g.fillEllipse (c.x - 3.0f, c.y - 3.0f, 6.0f, 6.0f);
}

void paintNoteGlow (juce::Graphics& g, const HelixFrame& frame, const helix::Note& note)
{
    const auto p = note.position;

    if (note.tonic)
        drawGlow (g, p.x, p.y, 2.6f * note.radius, viewColours::gold(), 0.65f);
    else
        drawGlow (g, p.x, p.y, 2.6f * note.radius, frame.keyShown ? viewColours::pink : viewColours::cyan, 0.45f);
}

void paintNoteDot (juce::Graphics& g, const helix::Note& note)
{
    const auto dot = juce::Rectangle<float> (2.0f * note.radius, 2.0f * note.radius).withCentre (note.position);

    // The tonic is tested before lit, so it stays white even when it is lit as well.
    if (note.tonic)
        g.setColour (viewColours::white);
    else if (note.lit)
        g.setColour (brandColourAt ((float) note.place / 11.0f));
    else
        g.setColour (unlitNoteColour());

    g.fillEllipse (dot);

    if (note.lit)
    {
        g.setColour (viewColours::white.withAlpha ((juce::uint8) 0xb2));
        g.drawEllipse (dot, 1.0f);
    }
}

void paintNoteLabel (juce::Graphics& g, const HelixFrame& frame, const helix::Note& note)
{
    const float height = note.tonic ? 19.0f : (note.lit ? 14.0f : 10.0f);
    const auto font = vyr::makeFont (height, note.lit ? vyr::bold : vyr::medium);
    const float width = font.getStringWidthFloat (note.label);
    const float gap = note.tonic ? 22.0f : 14.0f;
    const auto p = note.position;
    // Labels point away from the axis. On the left the text ends gap short of the note: at p.x 100
    // with gap 14 and width 20 it starts at 66. A label changes sides as its note crosses the
    // centre.
    const float x = p.x >= frame.centreX ? p.x + gap : p.x - gap - width;

    if (note.tonic)
        g.setColour (viewColours::gold());
    else if (note.lit)
        g.setColour (viewColours::ink());
    else
        g.setColour (viewColours::muted().withAlpha ((juce::uint8) 0xb2));

    g.setFont (font);
    g.drawText (note.label, juce::Rectangle<float> (x, p.y - 12.0f, width + 2.0f, 24.0f), juce::Justification::centredLeft, false);
}

void paintNotes (juce::Graphics& g, const HelixFrame& frame)
{
    auto notes = helix::layoutNotes (frame.state, frame.centreX);
    // Sorting loses the place order, but each note carries its own place for its colour. Glow, dot
    // and label are drawn note by note, so a nearer note covers all of a farther one.
    std::stable_sort (notes.begin(), notes.end(), [] (const helix::Note& a, const helix::Note& b)
                      { return a.depth < b.depth; });

    for (const auto& note : notes)
    {
        if (note.lit)
            paintNoteGlow (g, frame, note);

        paintNoteDot (g, note);
        paintNoteLabel (g, frame, note);
    }
}
} // namespace

// paint dereferences the state unchecked, so it must be non-null and stay valid while the view can
// be painted; the assertion only helps debug builds.
HelixView::HelixView (const DisplayState* displayState)
    : state (displayState)
{
    jassert (state != nullptr);
    setInterceptsMouseClicks (false, false);
}

HelixView::~HelixView()
{
    background = {};
}

void HelixView::resized()
{
    // backgroundIsStale does not compare sizes; a null image is how it learns of a resize.
    background = {};
}

void HelixView::paint (juce::Graphics& g)
{
    paintBackground (g);

    const float centreX = (float) getWidth() / 2.0f;
    const HelixFrame frame { *state, centreX, helix::isKeyShown (*state), helix::keyCentre (state->spinPhase, centreX) };

    paintHelixLine (g, frame);

    // With neither a key nor listening, the centre stays empty, though the line and notes are
    // still drawn.
    if (frame.keyShown)
        paintKeyCentre (g, frame);
    else if (state->listening)
        paintSearchingCentre (g, frame);

    paintNotes (g, frame);
}

void HelixView::paintBackground (juce::Graphics& g)
{
    // Rendering at physical pixels keeps the rings sharp on scaled displays.
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (backgroundIsStale (pixelScale))
        renderBackground (pixelScale);

    g.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

bool HelixView::backgroundIsStale (float pixelScale) const
{
    return background.isNull() || backgroundLight != viewColours::light() || backgroundScale != pixelScale;
}

void HelixView::renderBackground (float pixelScale)
{
    // At least one pixel each way, so an empty view still gets a valid image. Sizes are rounded
    // (333 at scale 1.25 gives 416), and drawing stretches the image back over the exact bounds.
    const int width = juce::jmax (1, juce::roundToInt ((float) getWidth() * pixelScale));
    const int height = juce::jmax (1, juce::roundToInt ((float) getHeight() * pixelScale));

    background = juce::Image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (background);
        // Lets paintRings work in the view's own units whatever the image's resolution.
        g.addTransform (juce::AffineTransform::scale (pixelScale));
        paintRings (g, (float) getWidth() / 2.0f);
    }

    // Recorded with the image they describe; otherwise backgroundIsStale would ask for a new one
    // on every paint or miss a change.
    backgroundLight = viewColours::light();
    backgroundScale = pixelScale;
}
