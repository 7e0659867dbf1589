/*
 * Turns a key snapshot and a few flags into the strings and numbers to be drawn. The functions
 * hold no state: the clock, hasKey and listening come from the caller, which must pass matching
 * values to each for the display to agree with itself. A negative key stands for no key.
 */
#include "editor/KeyDisplayText.h"

#include "engine/KeyVocabulary.h"
#include "engine/TempoText.h"

#include <algorithm>
#include <cmath>

namespace keydisplay
{
namespace
{
    // Needed for the escaped bytes in this code: juce::String's plain char constructor expects
    // ASCII.
    juce::String utf8 (const char* text)
    {
        return juce::String (juce::CharPointer_UTF8 (text));
    }

    // The key must not be negative, since the remainder would be negative too; callers test for
    // that first.
    juce::String glyphName (int key)
    {
        return noteName (key % numPitchClasses, key);
    }
} // namespace

int ghostKey (const KeySnapshot& snapshot, double clockSeconds)
{
    const int candidates[4] { snapshot.key, snapshot.altKeys[0], snapshot.altKeys[1], snapshot.altKeys[2] };
    // At 1.3 s, 5.2 truncates to 5 and leaves slot 1, the first alternative. A negative clock can
    // leave a negative remainder, which the next line wraps into 0 to 3.
    const auto slot = static_cast<long long> (std::trunc (clockSeconds * 4.0)) % 4;
    const int chosen = candidates[slot < 0 ? slot + 4 : slot];
    return chosen < 0 ? snapshot.key : chosen;
}

juce::String ghostText (const KeySnapshot& snapshot, double clockSeconds, bool listening)
{
    const int key = ghostKey (snapshot, clockSeconds);

    if (key < 0 || ! listening)
        return "?";

    return glyphName (key);
}

GlyphParts glyphParts (int key)
{
    if (key < 0)
        return {};

    const auto name = glyphName (key);
    return { name.substring (0, 1), name.substring (1) };
}

juce::String modeWord (bool hasKey, int key)
{
    if (! hasKey)
        return utf8 ("\xc2\xb7 \xc2\xb7 \xc2\xb7");

    return isMinor (key) ? "MINOR" : "MAJOR";
}

juce::String statusLine (const KeySnapshot& snapshot, bool hasKey, bool listening)
{
    // Paused comes first, so it hides a key that is still held.
    if (! listening)
        return "PAUSADO: CLIC EN LA ESFERA PARA SEGUIR";

    if (hasKey)
    {
        auto line = keyNameSpanish (snapshot.key) + utf8 ("  \xc2\xb7 ");

        for (const int pitchClass : scalePitchClasses (snapshot.key))
            line << " " << noteName (pitchClass, snapshot.key);

        return line;
    }

    if (snapshot.activeSeconds < 0.3f)
        return utf8 ("DALE PLAY A TU BEAT O ACAPELLA\xe2\x80\xa6");

    return utf8 ("BUSCANDO LA TONALIDAD\xe2\x80\xa6");
}

juce::String bpmText (float bpm)
{
    const auto text = tempoText (bpm, TempoSurface::Display);
    return text.isEmpty() ? utf8 (placeholder) : text;
}

juce::String relativeChipText (bool hasKey, int key)
{
    return hasKey ? keyName (relativeKey (key)) : utf8 (placeholder);
}

juce::String camelotChipText (bool hasKey, int key)
{
    return hasKey ? camelotCode (key) : utf8 (placeholder);
}

int certaintyPercent (const KeySnapshot& snapshot, bool hasKey)
{
    const double certainty = snapshot.certainty;
    // With a key, a score of 0.90 and a certainty of 0.70 show as 88, from 0.882; without one the
    // score is ignored and 70 is shown.
    const double shown = hasKey ? std::max (0.98 * snapshot.score, certainty) : certainty;
    return juce::roundToInt (shown * 100.0);
}

std::vector<TextRun> alternativeRuns (const KeySnapshot& snapshot, bool hasKey)
{
    std::vector<TextRun> runs;

    if (! hasKey || snapshot.altKeys[0] < 0)
        return runs;

    runs.push_back ({ utf8 ("tambi\xc3\xa9n: "), false });

    // Shows at most two alternatives and stops at the first gap; the third one appears only in
    // ghostKey's rotation.
    for (int i = 0; i < 2; ++i)
    {
        const int alternative = snapshot.altKeys[i];

        if (alternative < 0)
            break;

        const auto mode = isMinor (alternative) ? " Minor " : " Major ";
        runs.push_back ({ glyphName (alternative) + mode, true });
        runs.push_back ({ juce::String (juce::roundToInt (snapshot.altScores[i] * 100.0f)) + "%    ", false });
    }

    return runs;
}

float toastAlpha (double toastSeconds)
{
    // toastSeconds is the time left: 0.15 gives 0.5, and anything from 0.3 up gives 1.
    return static_cast<float> (juce::jlimit (0.0, 1.0, toastSeconds / 0.3));
}
} // namespace keydisplay
