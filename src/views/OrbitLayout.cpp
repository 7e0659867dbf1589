/*
 * Turns a key snapshot into what the orbit strip shows: a time scale, section markers, a colour
 * gradient and texts. The span from timeScale has to be handed on to markers and gradient, so that
 * a section's marker and its colour change fall at matching places. Times pass through
 * proportionOfSpan, which keeps unusable values inside the strip.
 */
#include "views/OrbitLayout.h"

#include "engine/KeyVocabulary.h"
#include "views/ViewColours.h"

#include <cmath>

namespace orbit
{
namespace
{
    float proportionOfSpan (float seconds, float span) noexcept
    {
        // Checking the quotient catches a non-finite time as well as 0 / 0; both land at the left
        // edge.
        const float proportion = seconds / span;
        return std::isfinite (proportion) ? juce::jlimit (0.0f, 1.0f, proportion) : 0.0f;
    }
} // namespace

TimeScale timeScale (float activeSeconds, float width) noexcept
{
    const float heard = std::isfinite (activeSeconds) ? juce::jmax (activeSeconds, 0.0f) : 0.0f;
    TimeScale scale;
    // The span stays at 30 s until about 26 s are heard, then grows to keep room on the right: 60
    // s heard gives 69 s, with the present at about 87 percent of the width.
    scale.span = juce::jmax (1.15f * heard, 30.0f);
    scale.presentX = proportionOfSpan (heard, scale.span) * width;
    return scale;
}

int sectionCount (const KeySnapshot& snapshot) noexcept
{
    return juce::jlimit (0, KeySnapshot::maxOrbitEntries, snapshot.orbitCount);
}

juce::Colour keyColour (int key)
{
    if (key < 0)
        return viewColours::violet;

    return key >= numPitchClasses ? viewColours::pink : viewColours::cyan;
}

juce::String timeLabel (float startSeconds)
{
    // Limiting before the cast keeps the value within int's range; a negative or non-finite time
    // reads "0:00".
    const int seconds = std::isfinite (startSeconds) ? (int) juce::jlimit (0.0f, 1.0e8f, startSeconds) : 0;
    return juce::String::formatted ("%d:%02d", seconds / 60, seconds % 60);
}

float markerX (int sectionIndex, float startSeconds, float span, float width) noexcept
{
    // At width 600 and span 30, section 0 starting at 0 s sits at 14, a later one at 15 s sits at
    // 300, and one at 0.3 s is moved from 6 to 14.
    const float x = proportionOfSpan (startSeconds, span) * width + (sectionIndex == 0 ? markerInset : 0.0f);
    return juce::jmax (x, markerInset);
}

std::vector<Marker> markers (const KeySnapshot& snapshot, float span, float width)
{
    std::vector<Marker> result;
    const int count = sectionCount (snapshot);
    result.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        const auto& section = snapshot.orbit[i];
        result.push_back ({ markerX (i, section.startSeconds, span, width), keyColour (section.key), timeLabel (section.startSeconds), keyName (section.key) });
    }

    return result;
}

juce::String statusText (bool listening, float activeSeconds)
{
    if (! listening)
        return "PAUSADO";

    return activeSeconds < 0.3f ? juce::String::fromUTF8 ("DALE PLAY A TU CANCI\xc3\x93N\xe2\x80\xa6")
                                : juce::String::fromUTF8 ("TRAZANDO LA \xc3\x93RBITA\xe2\x80\xa6");
}

juce::ColourGradient gradient (const KeySnapshot& snapshot, float span, float width)
{
    const int count = sectionCount (snapshot);
    // Returning here also protects the orbit[count - 1] access below.
    if (count == 0)
        return { viewColours::violet, 0.0f, axisY, viewColours::violet, width, axisY, false };

    juce::ColourGradient result (keyColour (snapshot.orbit[0].key), 0.0f, axisY, keyColour (snapshot.orbit[count - 1].key), width, axisY, false);

    for (int i = 0; i < count; ++i)
    {
        const auto colour = keyColour (snapshot.orbit[i].key);
        const float start = proportionOfSpan (snapshot.orbit[i].startSeconds, span);
        // The last section extends to the right edge. With starts at 0 and 15 s in a 30 s span,
        // the stops fall at 0.02 and 0.48, then 0.52 and 0.98, leaving a short blend between
        // sections.
        const float end = i + 1 < count ? proportionOfSpan (snapshot.orbit[i + 1].startSeconds, span) : 1.0f;

        result.addColour (juce::jlimit (0.0f, 1.0f, start + 0.02f), colour);
        result.addColour (juce::jlimit (0.0f, 1.0f, end - 0.02f), colour.interpolatedWith (viewColours::violet, 0.35f));
    }

    return result;
}

float waveY (float t, float amplitude, float phase) noexcept
{
    const float pi = juce::MathConstants<float>::pi;
    // The swell reaches at most 24 and the ripple 5, so at amplitude 1 the wave stays within 29 of
    // the axis.
    const float swell = std::sin (6.0f * pi * t + phase) * (10.0f + 14.0f * std::abs (std::sin (9.0f * t + 0.2f * phase)));
    return axisY + amplitude * (swell + 5.0f * std::sin (31.0f * t + 1.7f * phase));
}
} // namespace orbit
