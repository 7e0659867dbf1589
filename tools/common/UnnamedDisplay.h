#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// Without DISPLAY, JUCE opens :0, which may be somebody else's screen (a component's mouse
// cursor and the dark-mode probe open it, even for pictures drawn off screen). The tools
// call this first: a display nobody named is never used, and they then work as on a
// display that cannot be opened.
inline void stayOffUnnamedDisplays()
{
#if JUCE_LINUX || JUCE_BSD
    const auto* name = std::getenv ("DISPLAY");

    if (name == nullptr || *name == 0)
        setenv ("DISPLAY", ":vyr-no-display", 1);
#endif
}
