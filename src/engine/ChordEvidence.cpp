/*
 * Matches a step's chroma and bass against major and minor triads and accumulates how strongly
 * each was heard. detect has matchChord pick a triad, drops a weak match, and otherwise decays the
 * long and short memories before adding the gain. Until a key hint exists, feedOpening also sums
 * the gains undecayed and finally names the hint, which then stays until reset.
 */
#include "engine/ChordEvidence.h"

#include "engine/AnalysisMath.h"
#include "engine/EngineTuning.h"

ChordMatch ChordEvidence::matchChord (const double (&chroma)[numPitchClasses], const double (&bass)[numPitchClasses]) noexcept
{
    double c[numPitchClasses];
    double sumSquares = 0.0;
    for (int i = 0; i < numPitchClasses; ++i)
    {
        c[i] = chroma[i] + tuning::chordBassWeight * bass[i];
        sumSquares += c[i] * c[i];
    }

    const double norm = std::sqrt (sumSquares);
    ChordMatch best;

    if (norm < 1e-12)
        return best;

    // Dividing by both norms cancels loudness: a mix of exactly 1, 0.9 and 0.8 scores 2.45 / 2.45
    // = 1 before the bass bonus.
    const double scale = norm * std::sqrt (tuning::triadNormSquared);

    for (int j = 0; j < numKeys; ++j)
    {
        // Indices from numPitchClasses up are minor: 21 gives root 9, third 0 and fifth 4.
        const int root = j % numPitchClasses;
        const int third = (root + (j < numPitchClasses ? 4 : 3)) % numPitchClasses;
        const int fifth = (root + 7) % numPitchClasses;
        const double score = (c[root] + tuning::thirdWeight * c[third] + tuning::fifthWeight * c[fifth]) / scale + tuning::bassRootBonus * bass[root];

        if (score > best.score)
            best = { j, score };
    }

    return best;
}

void ChordEvidence::reset() noexcept
{
    std::fill (std::begin (chordLong), std::end (chordLong), 0.0);
    std::fill (std::begin (chordShort), std::end (chordShort), 0.0);
    std::fill (std::begin (chordEarly), std::end (chordEarly), 0.0);
    keyHint = -1;
}

void ChordEvidence::detect (const double (&chroma)[numPitchClasses], const double (&bass)[numPitchClasses], double weight, double hop, double activeSeconds) noexcept
{
    const auto match = matchChord (chroma, bass);

    // An unsure chord leaves all evidence as it was.
    if (match.chord < 0 || match.score < acceptScore)
        return;

    const double gain = (match.score - tuning::chordGainOffset) * weight;
    // Only accepted steps get here, so unsure stretches do not age the memories.
    const double longDecay = std::exp (-hop / tuning::longMemorySeconds);
    const double shortDecay = std::exp (-hop / tuning::shortMemorySeconds);

    for (int i = 0; i < numKeys; ++i)
    {
        chordLong[i] *= longDecay;
        chordShort[i] *= shortDecay;
    }

    chordLong[match.chord] += gain;
    chordShort[match.chord] += gain;

    if (keyHint < 0)
        feedOpening (match.chord, gain, activeSeconds);
}

void ChordEvidence::feedOpening (int chord, double gain, double activeSeconds) noexcept
{
    chordEarly[chord] += gain;

    // The hint is named by the first accepted chord at or after this time, its own gain included.
    if (activeSeconds < tuning::openingSeconds)
        return;

    int strongest = 0;
    for (int i = 1; i < numKeys; ++i)
        if (chordEarly[i] > chordEarly[strongest])
            strongest = i;

    if (chordEarly[strongest] > 0.0)
        keyHint = strongest;
}
