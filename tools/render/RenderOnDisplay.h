#pragma once

#include <juce_core/juce_core.h>

// Pictures that need a window on a display: every control of the window as the pointer
// hovers over it, the preset menu and the "Save preset" dialog, in both themes. Returns
// false when a picture could not be written.
bool renderOnDisplay (const juce::File& outDir);
