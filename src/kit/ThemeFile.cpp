#include "kit/ThemeFile.h"

#include "base/SettingsFolder.h"
#include "kit/Theme.h"

namespace vyr
{
juce::File themeFile()
{
    return settingsFolder().getChildFile ("theme.txt");
}

void readThemeFile()
{
    const auto file = themeFile();

    if (file.existsAsFile())
        lightTheme.store (file.loadFileAsString().trim().equalsIgnoreCase ("light"));
}

void writeThemeFile (bool light)
{
    // replaceWithText writes a temporary file beside the target, then moves it over.
    themeFile().replaceWithText (light ? "light" : "dark", false, false, "\r\n");
}
} // namespace vyr
