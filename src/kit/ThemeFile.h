#pragma once

#include <juce_core/juce_core.h>

namespace vyr
{
// "theme.txt" in the settings folder: the word "light" or "dark", no line break.
juce::File themeFile();

// Sets the theme flag from the theme file when it exists: light when its trimmed text is
// "light" in any case, dark for anything else. A missing file, or one that is not a small
// regular file, leaves the flag as it is.
void readThemeFile();

// Replaces the theme file with "light" or "dark"; a failure to write is ignored.
void writeThemeFile (bool light);
} // namespace vyr
