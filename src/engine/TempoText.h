#pragma once

#include <juce_core/juce_core.h>

// Every text surface that shows or writes a tempo, each keeping its own form:
//   Display          "124", "97.5"; empty without a tempo (the display shows its placeholder)
//   Clipboard        "124", "97.5"; empty without a tempo (the line then leaves it out)
//   ExchangeFile     "124.0", "97.5"; "0.0" without a tempo
//   AnalyserSummary  "124 BPM", rounded to whole beats; "- BPM" without a tempo
enum class TempoSurface
{
    Display,
    Clipboard,
    ExchangeFile,
    AnalyserSummary
};

// The tempo in beats per minute as the surface writes it. Pure and thread-safe.
juce::String tempoText (float bpm, TempoSurface surface);
