/*
 * Turns a key snapshot into text for the clipboard or for a file that another program reads.
 * Without a valid key the text makers return an empty string, and nothing is written to disk. The
 * file is first completed under a temporary name and then moved over the target, so a reader
 * doesn't meet half a file.
 */
#include "processor/KeyExport.h"

#include "base/SettingsFolder.h"
#include "engine/KeyVocabulary.h"
#include "engine/TempoText.h"
#include "processor/WallClock.h"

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

// Each note brings its own leading space, so the caller's "escala:" ends without one.
juce::String scaleText (int key)
{
    juce::String text;
    for (int pitchClass : scalePitchClasses (key))
        text << " " << noteName (pitchClass, key);
    return text;
}

bool writeTextAtomically (const juce::File& target, const juce::String& text)
{
    // A folder of that name stays: Windows would replace it, with all it holds.
    if (target.isDirectory())
        return false;

    // Lies in the target's folder, which keeps the final move on one volume, and is deleted on an
    // early return.
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        // The inner scope closes the stream before the move, as Windows won't replace from an open
        // file.
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return false;

        if (! out.writeText (text, false, false, "\r\n"))
            return false;

        // Buffered text may fail to reach the disk only at this point, so the status is read after
        // it.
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

    const auto tempo = tempoText (snapshot.bpm, TempoSurface::Clipboard);
    if (tempo.isNotEmpty())
        text << " - " << tempo << " BPM";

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
         << "bpm=" << tempoText (snapshot.bpm, TempoSurface::ExchangeFile) << "\n"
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
    // A missing folder is not created.
    if (! target.getParentDirectory().isDirectory())
        return false;

    return writeTextAtomically (target, makeExchangeText (snapshot, wallClockMillis()));
}
