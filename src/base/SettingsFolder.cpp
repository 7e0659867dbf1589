/*
 * Builds the settings path under the user's Documents folder and asks for any missing directories
 * on the way.
 */
#include "base/SettingsFolder.h"

namespace vyr
{
juce::File documentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File settingsFolder()
{
    auto folder = documentsFolder().getChildFile ("DI-DEDIVI").getChildFile ("VYR");
    folder.createDirectory();
    return folder;
}
} // namespace vyr
