#include "kit/WindowSizeFile.h"

#include "base/SettingsFolder.h"

#ifndef JucePlugin_Name
    #define JucePlugin_Name "VYR-KEY"
#endif

namespace vyr
{
juce::File windowSizeFile()
{
    return settingsFolder().getChildFile (juce::String ("window_") + JucePlugin_Name + ".txt");
}

int readSavedWindowWidth()
{
    const auto file = windowSizeFile();

    if (! file.existsAsFile())
        return defaultWindowWidth;

    const int width = file.loadFileAsString().trim().getIntValue();
    return width >= minimumWindowWidth && width <= maximumWindowWidth ? width : defaultWindowWidth;
}

void writeSavedWindowWidth (int width)
{
    // replaceWithText writes a temporary file beside the target, then moves it over.
    windowSizeFile().replaceWithText (juce::String (width), false, false, "\r\n");
}
} // namespace vyr
