/*
 * Runs a table of tempos through tempoText for four surfaces and compares each string exactly, so
 * a change of rounding, suffix or placeholder shows up on the surface it touches.
 */
#include "engine/TempoText.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
struct TempoCase
{
    float bpm;
    const char* display;
    const char* clipboard;
    const char* exchange;
    const char* summary;
};

// NaN fails both "greater than" and "less than" tests, so it needs a row of its own; the texts
// expected for it are those of zero.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
} // namespace

// Each surface's own form, for a whole tempo, a fractional one and no tempo at all.
TEST (TempoText, EachSurfaceKeepsItsOwnForm)
{
    const TempoCase cases[] {
        { 124.0f, "124", "124", "124.0", "124 BPM" },
        { 97.5f, "97.5", "97.5", "97.5", "98 BPM" },
        { 128.26f, "128.3", "128.3", "128.3", "128 BPM" },
        { 0.0f, "", "", "0.0", "- BPM" },
        { -3.0f, "", "", "0.0", "- BPM" },
        { notANumber, "", "", "0.0", "- BPM" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bpm);
        EXPECT_EQ (tempoText (c.bpm, TempoSurface::Display), c.display);
        EXPECT_EQ (tempoText (c.bpm, TempoSurface::Clipboard), c.clipboard);
        EXPECT_EQ (tempoText (c.bpm, TempoSurface::ExchangeFile), c.exchange);
        EXPECT_EQ (tempoText (c.bpm, TempoSurface::AnalyserSummary), c.summary);
    }
}
