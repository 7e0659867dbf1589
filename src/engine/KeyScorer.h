#pragma once

#include "engine/KeyIndex.h"

// The four best keys of a ranking, best first; key -1 with score -2 marks an empty place.
struct RankedKeys
{
    int keys[4] { -1, -1, -1, -1 };
    double scores[4] { -2.0, -2.0, -2.0, -2.0 };
};

// The evidence a ranking weighs besides the profile itself.
struct KeyContext
{
    const double* bassLong = nullptr; // 12 values: the long bass accumulator
    int keyHint = -1;
    bool hintBonus = true; // the hinted key scores a bonus
    bool chordEvidence = true; // false: every key is scored as if no chord had been heard
};

// Scores the 24 keys against a pitch-class profile and chord evidence: template
// correlation, a bass bonus, diatonic harmony, the opening's key hint and a slight
// preference for minor.
class KeyScorer
{
public:
    KeyScorer();

    // Row k: the template of key k by pitch class (zero-mean, unit norm).
    const double (&getProfiles() const noexcept)[numKeys][numPitchClasses] { return profiles; }

    // How well chord j (a triad, numbered like keys) fits key k.
    static double harmonyWeight (int key, int chord) noexcept;

    void scoreKeys (const double (&profile)[numPitchClasses], const double (&chords)[numKeys], const KeyContext& context, double (&scores)[numKeys]) const noexcept;
    RankedKeys rankKeys (const double (&profile)[numPitchClasses], const double (&chords)[numKeys], const KeyContext& context) const noexcept;

    // Places the scores' four best keys; equal scores keep the lower key higher. Then a
    // close relative key that the opening hinted at takes first place.
    static RankedKeys rankScores (const double (&scores)[numKeys], int keyHint) noexcept;

private:
    double profiles[numKeys][numPitchClasses] {};
    double harmony[numKeys][numKeys] {};
};
