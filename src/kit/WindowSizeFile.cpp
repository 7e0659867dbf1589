#include "kit/WindowSizeFile.h"

#include "base/SettingsFolder.h"
#include "base/SmallFile.h"

#ifndef JucePlugin_Name
    #define JucePlugin_Name "VYR-KEY"
#endif

namespace vyr
{
namespace
{
    // Far more than a width and its white space.
    constexpr size_t maxWindowSizeFileBytes = 4096;
} // namespace

juce::File windowSizeFile()
{
    return settingsFolder().getChildFile (juce::String ("window_") + JucePlugin_Name + ".txt");
}

int readSavedWindowWidth()
{
    juce::String text;

    if (! readSmallTextFile (windowSizeFile(), maxWindowSizeFileBytes, text))
        return defaultWindowWidth;

    const int width = text.trim().getIntValue();
    return width >= minimumWindowWidth && width <= maximumWindowWidth ? width : defaultWindowWidth;
}

void writeSavedWindowWidth (int width)
{
    // replaceWithText writes a temporary file beside the target, then moves it over.
    windowSizeFile().replaceWithText (juce::String (width), false, false, "\r\n");
}
} // namespace vyr
