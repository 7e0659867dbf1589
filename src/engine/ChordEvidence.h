#pragma once

#include "engine/KeyIndex.h"

#include "engine/EngineTuning.h"

// The triad a step's profiles match best; chord -1 when none scores above 0.
struct ChordMatch
{
    int chord = -1;
    double score = 0.0;
};

// Which triads were heard: long (120 s) and short (5 s) memory, plus the undecayed
// evidence of the opening that names the key hint.
class ChordEvidence
{
public:
    static constexpr double acceptScore = tuning::chordAcceptScore;

    // Best triad for normalised chroma and bass profiles; lowest index on ties.
    static ChordMatch matchChord (const double (&chroma)[numPitchClasses], const double (&bass)[numPitchClasses]) noexcept;

    void reset() noexcept;

    // One step with signal: an accepted chord decays and feeds the evidence.
    void detect (const double (&chroma)[numPitchClasses], const double (&bass)[numPitchClasses], double weight, double hop, double activeSeconds) noexcept;

    const double (&getLong() const noexcept)[numKeys] { return chordLong; }
    const double (&getShort() const noexcept)[numKeys] { return chordShort; }
    int getKeyHint() const noexcept { return keyHint; }

private:
    void feedOpening (int chord, double gain, double activeSeconds) noexcept;

    double chordLong[numKeys] {}, chordShort[numKeys] {}, chordEarly[numKeys] {};
    int keyHint = -1;
};
