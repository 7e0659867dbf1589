/*
 * Formats a tempo for each surface, with tempoText choosing one helper per TempoSurface value. The
 * helpers differ in decimals and in what stands for a missing tempo.
 */
#include "engine/TempoText.h"

#include <cmath>

namespace
{
bool isWhole (float bpm) noexcept
{
    return std::floor (bpm) == bpm;
}

juce::String displayTempo (float bpm)
{
    // Written as a negation so that NaN counts as no tempo too.
    if (! (bpm > 0.0f))
        return {};

    // A value just off a whole number keeps its decimal: 123.97 gives "124.0".
    return juce::String (static_cast<double> (bpm), isWhole (bpm) ? 0 : 1);
}

juce::String clipboardTempo (float bpm)
{
    if (! (bpm > 0.0f))
        return {};

    // The upper bound keeps the integer cast in range; infinity also passes isWhole.
    if (isWhole (bpm) && bpm < 1.0e15f)
        return juce::String ((juce::int64) bpm);

    return juce::String (bpm, 1);
}

juce::String exchangeTempo (float bpm)
{
    return bpm > 0.0f ? juce::String (bpm, 1) : juce::String ("0.0");
}

juce::String summaryTempo (float bpm)
{
    if (! std::isfinite (bpm) || bpm <= 0.0f)
        return "- BPM";

    return juce::String (juce::roundToInt (bpm)) + " BPM";
}
} // namespace

juce::String tempoText (float bpm, TempoSurface surface)
{
    switch (surface)
    {
        case TempoSurface::Display:
            return displayTempo (bpm);
        case TempoSurface::Clipboard:
            return clipboardTempo (bpm);
        case TempoSurface::ExchangeFile:
            return exchangeTempo (bpm);
        case TempoSurface::AnalyserSummary:
            return summaryTempo (bpm);
    }

    return {};
}
