#include "processor/KeyExport.h"

#include "base/SettingsFolder.h"
#include "engine/KeyVocabulary.h"
#include "processor/WallClock.h"

#include <cmath>

namespace
{
bool hasKey (const KeySnapshot& snapshot)
{
    return snapshot.key >= 0 && snapshot.key < numKeys;
}

juce::String sentenceCase (const juce::String& text)
{
    const auto lower = text.toLowerCase();
    return lower.substring (0, 1).toUpperCase() + lower.substring (1);
}

juce::String clipboardTempo (float bpm)
{
    if (std::floor (bpm) == bpm && bpm < 1.0e15f)
        return juce::String ((juce::int64) bpm);

    return juce::String (bpm, 1);
}

juce::String scaleText (int key)
{
    juce::String text;
    for (int pitchClass : scalePitchClasses (key))
        text << " " << noteName (pitchClass, key);
    return text;
}

juce::String exchangeTempo (float bpm)
{
    return bpm > 0.0f ? juce::String (bpm, 1) : juce::String ("0.0");
}

bool writeTextAtomically (const juce::File& target, const juce::String& text)
{
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return false;

        if (! out.writeText (text, false, false, "\r\n"))
            return false;

        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

juce::String makeClipboardText (const KeySnapshot& snapshot)
{
    if (! hasKey (snapshot))
        return {};

    const int key = snapshot.key;
    juce::String text;
    text << sentenceCase (keyName (key))
         << " (" << keyNameSpanish (key).toLowerCase() << ")"
         << " - Camelot " << camelotCode (key);

    if (snapshot.bpm > 0.0f)
        text << " - " << clipboardTempo (snapshot.bpm) << " BPM";

    text << " - escala:" << scaleText (key);
    return text;
}

juce::String makeExchangeText (const KeySnapshot& snapshot, juce::int64 timeMillis)
{
    if (! hasKey (snapshot))
        return {};

    const int key = snapshot.key;
    juce::String text;
    text << "key=" << key << "\n"
         << "root=" << tonicOf (key) << "\n"
         << "minor=" << (isMinor (key) ? 1 : 0) << "\n"
         << "name=" << keyName (key) << "\n"
         << "bpm=" << exchangeTempo (snapshot.bpm) << "\n"
         << "time=" << timeMillis << "\n";
    return text;
}

juce::File exchangeFile()
{
    return vyr::settingsFolder().getChildFile ("vyr-key.txt");
}

bool writeExchangeFile (const KeySnapshot& snapshot)
{
    if (! hasKey (snapshot))
        return false;

    const auto target = exchangeFile();
    if (! target.getParentDirectory().isDirectory())
        return false;

    return writeTextAtomically (target, makeExchangeText (snapshot, wallClockMillis()));
}
