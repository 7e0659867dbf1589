/*
 * Draws a rotary knob in layers that share one set of measurements. drawKnob turns the area and
 * position into a KnobGeometry; drawArcs, drawTicks and drawCap then paint in that order from its
 * centre, radius and angles. Nothing is kept between calls, and the colours are read from the
 * current palette and accent pair at each paint, so a theme change shows at the next one.
 */
#include "kit/RotaryKnob.h"

#include "kit/Theme.h"

namespace vyr::vyr_default
{
namespace
{
    constexpr int tickCount = 25;

    struct KnobGeometry
    {
        juce::Point<float> centre;
        float radius;
        float valueAngle;
        float anchorAngle;
    };

    // Screen y grows downwards, hence the minus before the cosine: angle 0 gives the point
    // straight above the centre and pi / 2 the point to its right.
    juce::Point<float> pointAt (juce::Point<float> centre, float radius, float angle)
    {
        return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
    }

    // The value can lie on either side of the anchor, as with a bipolar knob below its middle, so
    // the two angles are sorted first. The 1.0e-4 margin keeps a tick sitting right on an end lit
    // despite float rounding.
    bool isLit (float angle, const KnobGeometry& k)
    {
        const float low = juce::jmin (k.anchorAngle, k.valueAngle);
        const float high = juce::jmax (k.anchorAngle, k.valueAngle);
        return angle >= low - 1.0e-4f && angle <= high + 1.0e-4f;
    }

    void drawTicks (juce::Graphics& g, const KnobGeometry& k, float startAngle, float endAngle)
    {
        const auto accent = accentColours()[0];

        for (int i = 0; i < tickCount; ++i)
        {
            // Dividing by tickCount - 1 puts the first and last ticks on the start and end angles;
            // i = 12 falls on the middle, where a bipolar knob has its anchor.
            const float angle = startAngle + (endAngle - startAngle) * (float) i / (float) (tickCount - 1);
            // With the value at the anchor, the margin in isLit would still light the tick there,
            // so that case is excluded.
            const bool lit = isLit (angle, k) && k.valueAngle != k.anchorAngle;
            g.setColour (lit ? accent : palette().tickOff);
            g.drawLine ({ pointAt (k.centre, k.radius * 0.86f, angle), pointAt (k.centre, k.radius, angle) },
                        juce::jmax (1.0f, k.radius * 0.05f));
        }
    }

    void drawArcs (juce::Graphics& g, const KnobGeometry& k, float startAngle, float endAngle)
    {
        const float arcRadius = k.radius * 0.70f;
        const juce::PathStrokeType stroke (k.radius * 0.10f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

        juce::Path track;
        track.addCentredArc (k.centre.x, k.centre.y, arcRadius, arcRadius, 0.0f, startAngle, endAngle, true);
        g.setColour (palette().knobTrack);
        g.strokePath (track, stroke);

        if (k.valueAngle == k.anchorAngle)
            return;

        const auto& accents = accentColours();
        juce::Path value;
        value.addCentredArc (k.centre.x, k.centre.y, arcRadius, arcRadius, 0.0f, k.anchorAngle, k.valueAngle, true);
        g.setGradientFill (juce::ColourGradient (accents[0], k.centre.x - k.radius, k.centre.y - k.radius, accents[1], k.centre.x + k.radius, k.centre.y + k.radius, false));
        g.strokePath (value, stroke);
    }

    void drawCap (juce::Graphics& g, const KnobGeometry& k)
    {
        const float capRadius = k.radius * 0.50f;
        const auto cap = juce::Rectangle<float> (capRadius * 2.0f, capRadius * 2.0f).withCentre (k.centre);

        g.setColour (palette().control);
        g.fillEllipse (cap);
        g.setColour (palette().border);
        g.drawEllipse (cap, 1.0f);

        g.setColour (palette().text);
        g.drawLine ({ pointAt (k.centre, capRadius * 0.25f, k.valueAngle),
                      pointAt (k.centre, capRadius * 0.80f, k.valueAngle) },
                    juce::jmax (1.0f, k.radius * 0.06f));
    }
} // namespace

void drawKnob (juce::Graphics& g, juce::Rectangle<float> area, float position, float startAngle, float endAngle, bool bipolar)
{
    const float size = juce::jmin (area.getWidth(), area.getHeight());
    // The inset of 2 leaves room at the edge: a 44 x 60 area gives radius 20, ticks from 17.2 to
    // 20, arcs at 14 and a cap of radius 10. A shorter side of 4 or less draws nothing.
    const float radius = size / 2.0f - 2.0f;

    if (radius <= 0.0f)
        return;

    position = juce::jlimit (0.0f, 1.0f, position);

    KnobGeometry k;
    k.centre = area.getCentre();
    k.radius = radius;
    k.valueAngle = startAngle + position * (endAngle - startAngle);
    // With angles -2.4 to 2.4 and position 0.25, valueAngle is -1.2. The value arc then spans -1.2
    // to 0 when bipolar, and -2.4 to -1.2 otherwise.
    k.anchorAngle = bipolar ? (startAngle + endAngle) / 2.0f : startAngle;

    drawArcs (g, k, startAngle, endAngle);
    drawTicks (g, k, startAngle, endAngle);
    drawCap (g, k);
}
} // namespace vyr::vyr_default
