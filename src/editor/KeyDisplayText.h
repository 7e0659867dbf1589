#pragma once

#include "engine/KeySnapshot.h"

#include <juce_core/juce_core.h>

#include <vector>

// The texts and numbers the key display shows, chosen from the shown result alone, so the
// painting stays a plain layout of what these functions return.
namespace keydisplay
{
constexpr const char* placeholder = "\xe2\x80\x94"; // em dash for a missing value

// The key the searching ghost shows at this moment: the candidates (key, alternatives)
// take turns four times a second, a missing alternative falls back to the key itself.
int ghostKey (const KeySnapshot& snapshot, double clockSeconds);

// The outlined ghost text: the candidate's note name, or "?" with no candidate or paused.
juce::String ghostText (const KeySnapshot& snapshot, double clockSeconds, bool listening);

// The shown key split for drawing: the letter is filled, the accidental outlined.
struct GlyphParts
{
    juce::String letter;
    juce::String accidental;
};

GlyphParts glyphParts (int key);

juce::String modeWord (bool hasKey, int key);

// The line under the mode word, by the first rule that applies.
juce::String statusLine (const KeySnapshot& snapshot, bool hasKey, bool listening);

juce::String bpmText (float bpm);
juce::String relativeChipText (bool hasKey, int key);
juce::String camelotChipText (bool hasKey, int key);

// Shown certainty in whole percent.
int certaintyPercent (const KeySnapshot& snapshot, bool hasKey);

// One run of the alternatives line, drawn after the previous one.
struct TextRun
{
    juce::String text;
    bool strong = false; // bold ink instead of regular muted
};

// The alternatives line; empty when the display reads "analizando las notas…" instead.
std::vector<TextRun> alternativeRuns (const KeySnapshot& snapshot, bool hasKey);

// Strength of the toast: full until its last 0.3 s, then a linear fade to nothing.
float toastAlpha (double toastSeconds);
} // namespace keydisplay
