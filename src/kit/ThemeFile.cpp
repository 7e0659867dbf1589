#include "kit/ThemeFile.h"

#include "base/SettingsFolder.h"
#include "base/SmallFile.h"
#include "kit/Theme.h"

namespace vyr
{
namespace
{
    // Far more than one word and its white space.
    constexpr size_t maxThemeFileBytes = 4096;
} // namespace

juce::File themeFile()
{
    return settingsFolder().getChildFile ("theme.txt");
}

void readThemeFile()
{
    juce::String text;

    if (readSmallTextFile (themeFile(), maxThemeFileBytes, text))
        lightTheme.store (text.trim().equalsIgnoreCase ("light"));
}

void writeThemeFile (bool light)
{
    // replaceWithText writes a temporary file beside the target, then moves it over.
    themeFile().replaceWithText (light ? "light" : "dark", false, false, "\r\n");
}
} // namespace vyr
