/*
 * Redraws one terminal line in place, and remembers whether it is showing so that clear() prints
 * nothing needlessly.
 */
#include "ProgressLine.h"

#include <cstdio>
#include <unistd.h>

ProgressLine::ProgressLine()
    : enabled (isatty (STDERR_FILENO) != 0)
{
}

ProgressLine::~ProgressLine()
{
    clear();
}

void ProgressLine::show (const std::string& text)
{
    if (! enabled)
        return;

    // Erasing to the end of the line removes what a longer earlier text left behind.
    std::fprintf (stderr, "\r%s\033[K", text.c_str());
    std::fflush (stderr);
    visible = true;
}

void ProgressLine::clear()
{
    if (! visible)
        return;

    std::fputs ("\r\033[K", stderr);
    std::fflush (stderr);
    visible = false;
}
