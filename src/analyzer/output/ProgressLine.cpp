/*
 * Formats the progress of a run and keeps it on one terminal line. The constructor fixes the start
 * time and whether stderr is a terminal; showFiles measures the elapsed time, and show overwrites
 * the line. Other output to the terminal should come after clear, which the destructor also calls.
 */
#include "analyzer/output/ProgressLine.h"

#include "analyzer/platform/StandardStreams.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr int barWidth = 20;

// Hours appear only from 3600 seconds on: 56 gives "0:56" and 3725 gives "1:02:05".
std::string clockText (double seconds)
{
    const auto total = (long long) std::llround (seconds);
    char text[32];

    if (total >= 3600)
        std::snprintf (text, sizeof (text), "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf (text, sizeof (text), "%lld:%02lld", total / 60, total % 60);

    return text;
}
} // namespace

std::string formatProgress (int done, int total, double work, double elapsedSeconds)
{
    // Clamped so that neither part of the bar gets a negative length; a non-finite value counts as
    // no work done.
    const double fraction = std::isfinite (work) ? std::fmin (1.0, std::fmax (0.0, work)) : 0.0;
    const int filled = (int) std::floor (fraction * barWidth); // full only when all is done
    std::string line = "[" + std::string ((size_t) filled, '#') + std::string ((size_t) (barWidth - filled), '.') + "] ";
    line += std::to_string (done) + "/" + std::to_string (total) + " files";

    // Rates mean nothing in the first moments; the bar alone shows until then.
    if (elapsedSeconds >= 1.0 && fraction > 0.0)
    {
        char rate[64];
        // With a quarter of 40 files done after 20 seconds, this gives 30.0 files/min, and the
        // time left is 20 * 0.75 / 0.25 = 60 seconds, "1:00".
        std::snprintf (rate, sizeof (rate), ", %.1f files/min", fraction * total / elapsedSeconds * 60.0);
        line += rate;
        line += ", " + clockText (elapsedSeconds * (1.0 - fraction) / fraction) + " left";
    }

    return line;
}

ProgressLine::ProgressLine()
    : enabled (standardErrorIsTerminal())
    , started (std::chrono::steady_clock::now())
{
}

ProgressLine::~ProgressLine()
{
    clear();
}

void ProgressLine::showFiles (int done, int total, double work)
{
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    show ("vyr-key-analyze: " + formatProgress (done, total, work, elapsed.count()));
}

void ProgressLine::show (const std::string& text)
{
    if (! enabled)
        return;

    // The carriage return goes back to the line's start, and the escape sequence erases what a
    // longer earlier text left behind.
    std::fprintf (stderr, "\r%s\033[K", text.c_str());
    std::fflush (stderr);
    visible = true;
}

void ProgressLine::clear()
{
    // Nothing is visible unless show has written, so a redirected stderr gets no control codes
    // from here.
    if (! visible)
        return;

    std::fputs ("\r\033[K", stderr);
    std::fflush (stderr);
    visible = false;
}
