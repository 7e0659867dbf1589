#include "engine/ChordEvidence.h"

#include "engine/AnalysisMath.h"

ChordMatch ChordEvidence::matchChord (const double (&chroma)[12], const double (&bass)[12]) noexcept
{
    double c[12];
    double sumSquares = 0.0;
    for (int i = 0; i < 12; ++i)
    {
        c[i] = chroma[i] + 0.6 * bass[i];
        sumSquares += c[i] * c[i];
    }

    const double norm = std::sqrt (sumSquares);
    ChordMatch best;

    if (norm < 1e-12)
        return best;

    // sqrt 2.45 is the norm of the weights 1, 0.9 and 0.8.
    const double scale = norm * std::sqrt (2.45);

    for (int j = 0; j < 24; ++j)
    {
        const int root = j % 12;
        const int third = (root + (j < 12 ? 4 : 3)) % 12;
        const int fifth = (root + 7) % 12;
        const double score = (c[root] + 0.9 * c[third] + 0.8 * c[fifth]) / scale + 0.3 * bass[root];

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

void ChordEvidence::detect (const double (&chroma)[12], const double (&bass)[12], double weight, double hop, double activeSeconds) noexcept
{
    const auto match = matchChord (chroma, bass);

    // An unsure chord leaves all evidence as it was.
    if (match.chord < 0 || match.score < acceptScore)
        return;

    const double gain = (match.score - 0.4) * weight;
    const double longDecay = std::exp (-hop / 120.0);
    const double shortDecay = std::exp (-hop / 5.0);

    for (int i = 0; i < 24; ++i)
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

    if (activeSeconds < 2.5)
        return;

    int strongest = 0;
    for (int i = 1; i < 24; ++i)
        if (chordEarly[i] > chordEarly[strongest])
            strongest = i;

    if (chordEarly[strongest] > 0.0)
        keyHint = strongest;
}
