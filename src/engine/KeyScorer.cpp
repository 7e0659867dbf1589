#include "engine/KeyScorer.h"

#include "engine/AnalysisMath.h"
#include "engine/EngineTuning.h"
#include "engine/KeyVocabulary.h"

namespace
{
// Key profiles by degree above the tonic: listener ratings and corpus frequencies.
constexpr double majorRatings[numPitchClasses] { 6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88 };
constexpr double majorCorpus[numPitchClasses] { 5.0, 2.0, 3.5, 2.0, 4.5, 4.0, 2.0, 4.5, 2.0, 3.5, 1.5, 4.0 };
constexpr double minorRatings[numPitchClasses] { 6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17 };
constexpr double minorCorpus[numPitchClasses] { 5.0, 2.0, 3.5, 4.5, 2.0, 4.0, 2.0, 4.5, 3.5, 2.0, 1.5, 4.0 };

// Both profiles relative to their tonic, summed, made zero-mean and unit-norm.
void buildTemplate (const double (&ratings)[numPitchClasses], const double (&corpus)[numPitchClasses], double (&out)[numPitchClasses]) noexcept
{
    double mean = 0.0;
    for (int d = 0; d < numPitchClasses; ++d)
    {
        out[d] = corpus[d] / corpus[0] + ratings[d] / ratings[0];
        mean += out[d];
    }
    mean /= numPitchClasses;

    double norm = 0.0;
    for (double& v : out)
    {
        v -= mean;
        norm += v * v;
    }
    norm = std::sqrt (norm);

    for (double& v : out)
        v /= norm;
}

struct DegreeWeight
{
    int interval;
    double weight;
};

double lookUp (const DegreeWeight* table, int count, int interval) noexcept
{
    for (int i = 0; i < count; ++i)
        if (table[i].interval == interval)
            return table[i].weight;

    return tuning::unlistedChordWeight;
}
} // namespace

KeyScorer::KeyScorer()
{
    double major[numPitchClasses], minor[numPitchClasses];
    buildTemplate (majorRatings, majorCorpus, major);
    buildTemplate (minorRatings, minorCorpus, minor);

    for (int tonic = 0; tonic < numPitchClasses; ++tonic)
        for (int d = 0; d < numPitchClasses; ++d)
        {
            profiles[tonic][(tonic + d) % numPitchClasses] = major[d];
            profiles[numPitchClasses + tonic][(tonic + d) % numPitchClasses] = minor[d];
        }

    for (int k = 0; k < numKeys; ++k)
        for (int j = 0; j < numKeys; ++j)
            harmony[k][j] = harmonyWeight (k, j);
}

double KeyScorer::harmonyWeight (int key, int chord) noexcept
{
    static constexpr DegreeWeight majorKeyMajorChords[] { { 0, 1.0 }, { 7, 0.85 }, { 5, 0.7 } };
    static constexpr DegreeWeight majorKeyMinorChords[] { { 9, 0.6 }, { 2, 0.5 }, { 4, 0.35 } };
    static constexpr DegreeWeight minorKeyMinorChords[] { { 0, 1.0 }, { 5, 0.7 }, { 7, 0.45 } };
    static constexpr DegreeWeight minorKeyMajorChords[] { { 7, 0.85 }, { 8, 0.7 }, { 10, 0.6 }, { 3, 0.55 }, { 5, 0.3 } };

    const int interval = analysis::positiveModulo (chord % numPitchClasses - key % numPitchClasses, numPitchClasses);
    const bool minorKey = key >= numPitchClasses;
    const bool minorChord = chord >= numPitchClasses;

    if (! minorKey)
        return minorChord ? lookUp (majorKeyMinorChords, 3, interval) : lookUp (majorKeyMajorChords, 3, interval);

    return minorChord ? lookUp (minorKeyMinorChords, 3, interval) : lookUp (minorKeyMajorChords, 5, interval);
}

void KeyScorer::scoreKeys (const double (&profile)[numPitchClasses], const double (&chords)[numKeys], const KeyContext& context, double (&scores)[numKeys]) const noexcept
{
    double bass[numPitchClasses];
    std::copy (context.bassLong, context.bassLong + 12, bass);
    analysis::normaliseToSum (bass);
    const double bassMax = std::max (0.0, *std::max_element (std::begin (bass), std::end (bass)));

    double total = 0.0;
    if (context.chordEvidence)
        for (double a : chords)
            total += a;

    double mean = 0.0;
    for (double p : profile)
        mean += p;
    mean /= numPitchClasses;

    double variance = 0.0;
    for (double p : profile)
        variance += (p - mean) * (p - mean);

    for (int k = 0; k < numKeys; ++k)
    {
        const int tonic = k % numPitchClasses;
        double corr = 0.0;

        if (variance > 1e-18)
        {
            for (int i = 0; i < numPitchClasses; ++i)
                corr += (profile[i] - mean) * profiles[k][i];
            corr /= std::sqrt (variance);
        }

        if (bassMax > 0.0)
            corr += tuning::tonicBassBonus * bass[tonic] / bassMax;

        double s = corr;
        if (total > 1e-9)
        {
            double h = 0.0;
            for (int j = 0; j < numKeys; ++j)
                h += harmony[k][j] * chords[j];

            h = analysis::clampTo (tuning::harmonyScale * h / total, -1.0, 1.0);
            s = tuning::harmonyShare * h + tuning::correlationShare * corr;
        }

        if (context.hintBonus && context.keyHint >= 0 && context.keyHint == k)
            s += tuning::keyHintBonus;

        if (k >= numPitchClasses)
            s += tuning::minorBonus;

        scores[k] = s;
    }
}

RankedKeys KeyScorer::rankScores (const double (&scores)[numKeys], int keyHint) noexcept
{
    RankedKeys ranked;

    for (int k = 0; k < numKeys; ++k)
    {
        int place = 0;
        while (place < 4 && ! (ranked.scores[place] < scores[k]))
            ++place;

        if (place == 4)
            continue;

        for (int below = 3; below > place; --below)
        {
            ranked.keys[below] = ranked.keys[below - 1];
            ranked.scores[below] = ranked.scores[below - 1];
        }

        ranked.keys[place] = k;
        ranked.scores[place] = scores[k];
    }

    const int first = ranked.keys[0], second = ranked.keys[1];
    if (first >= 0 && second >= 0 && second == relativeKey (first)
        && ranked.scores[0] - ranked.scores[1] < tuning::relativeSwapMargin && keyHint == second)
        std::swap (ranked.keys[0], ranked.keys[1]);

    return ranked;
}

RankedKeys KeyScorer::rankKeys (const double (&profile)[numPitchClasses], const double (&chords)[numKeys], const KeyContext& context) const noexcept
{
    double scores[numKeys];
    scoreKeys (profile, chords, context, scores);
    return rankScores (scores, context.keyHint);
}
