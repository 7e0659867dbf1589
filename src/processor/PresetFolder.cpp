#include "processor/PresetFolder.h"

#include "base/SettingsFolder.h"
#include "base/SmallFile.h"

#include <algorithm>

namespace
{
// Case-insensitive, as file names compare where presets are meant to live; the case-sensitive
// tie-break only keeps the order stable where two names differ in case alone.
bool comesBefore (const juce::File& a, const juce::File& b)
{
    const auto& pathA = a.getFullPathName();
    const auto& pathB = b.getFullPathName();
    const int ignoringCase = pathA.compareIgnoreCase (pathB);
    return ignoringCase != 0 ? ignoringCase < 0 : pathA.compare (pathB) < 0;
}
} // namespace

juce::File presetsFolder()
{
    auto folder = vyr::documentsFolder().getChildFile ("DI-DEDIVI").getChildFile ("VYR-KEY").getChildFile ("Presets");
    folder.createDirectory();
    return folder;
}

bool isPresetFileName (const juce::String& fileName)
{
    return fileName.endsWithIgnoreCase (".vyrp");
}

juce::Array<juce::File> listUserPresets()
{
    const auto folder = presetsFolder();
    juce::Array<juce::File> presets;

    if (! folder.isDirectory())
        return presets;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        if (isPresetFileName (file.getFileName()) && vyr::isRegularFile (file))
            presets.add (file);

    std::sort (presets.begin(), presets.end(), comesBefore);
    return presets;
}
