#pragma once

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
    static constexpr double acceptScore = 0.55;

    // Best triad for normalised chroma and bass profiles; lowest index on ties.
    static ChordMatch matchChord (const double (&chroma)[12], const double (&bass)[12]) noexcept;

    void reset() noexcept;

    // One step with signal: an accepted chord decays and feeds the evidence.
    void detect (const double (&chroma)[12], const double (&bass)[12], double weight, double hop, double activeSeconds) noexcept;

    const double (&getLong() const noexcept)[24] { return chordLong; }
    const double (&getShort() const noexcept)[24] { return chordShort; }
    int getKeyHint() const noexcept { return keyHint; }

private:
    void feedOpening (int chord, double gain, double activeSeconds) noexcept;

    double chordLong[24] {}, chordShort[24] {}, chordEarly[24] {};
    int keyHint = -1;
};
