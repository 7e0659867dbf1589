/*
 * Scores the 24 keys and ranks the best four. The constructor precomputes a template for each key
 * and a table of how each chord fits each key, so scoring needs only sums over fixed arrays.
 * scoreKeys combines correlation, bass, chords and bonuses into one number per key, and rankScores
 * sorts those numbers and settles close calls between relative keys. After construction nothing is
 * modified, so rankings do not depend on earlier ones.
 */
#include "engine/KeyScorer.h"

#include "engine/AnalysisMath.h"
#include "engine/EngineTuning.h"
#include "engine/KeyVocabulary.h"

namespace
{
// Both profiles relative to their tonic, summed, made zero-mean and unit-norm.
void buildTemplate (const double (&ratings)[numPitchClasses], const double (&corpus)[numPitchClasses], double (&out)[numPitchClasses]) noexcept
{
    double mean = 0.0;
    for (int d = 0; d < numPitchClasses; ++d)
    {
        // Dividing by the tonic's value brings the two sets to a common scale before they are
        // added; it needs a nonzero first entry in both.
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

template <std::size_t N>
double lookUp (const tuning::DegreeWeight (&table)[N], int interval) noexcept
{
    for (const auto& entry : table)
        if (entry.interval == interval)
            return entry.weight;

    return tuning::unlistedChordWeight;
}
} // namespace

KeyScorer::KeyScorer()
{
    double major[numPitchClasses], minor[numPitchClasses];
    buildTemplate (tuning::majorRatings, tuning::majorCorpus, major);
    buildTemplate (tuning::minorRatings, tuning::minorCorpus, minor);

    for (int tonic = 0; tonic < numPitchClasses; ++tonic)
        for (int d = 0; d < numPitchClasses; ++d)
        {
            // Rotates the tonic-relative template to absolute pitch classes: for tonic 9, degree 4
            // lands on (9 + 4) % 12 = 1.
            profiles[tonic][(tonic + d) % numPitchClasses] = major[d];
            profiles[numPitchClasses + tonic][(tonic + d) % numPitchClasses] = minor[d];
        }

    for (int k = 0; k < numKeys; ++k)
        for (int j = 0; j < numKeys; ++j)
            harmony[k][j] = harmonyWeight (k, j);
}

double KeyScorer::harmonyWeight (int key, int chord) noexcept
{
    // Semitones from the key's tonic up to the chord's root. For key 7 and chord 0 the difference
    // is -7, which wraps to 5.
    const int interval = analysis::positiveModulo (chord % numPitchClasses - key % numPitchClasses, numPitchClasses);
    const bool minorKey = key >= numPitchClasses;
    const bool minorChord = chord >= numPitchClasses;

    if (! minorKey)
        return minorChord ? lookUp (tuning::majorKeyMinorChords, interval) : lookUp (tuning::majorKeyMajorChords, interval);

    return minorChord ? lookUp (tuning::minorKeyMinorChords, interval) : lookUp (tuning::minorKeyMajorChords, interval);
}

void KeyScorer::scoreKeys (const double (&profile)[numPitchClasses], const double (&chords)[numKeys], const KeyContext& context, double (&scores)[numKeys]) const noexcept
{
    double bass[numPitchClasses];
    std::copy (context.bassLong, context.bassLong + numPitchClasses, bass);
    analysis::normaliseToSum (bass);
    // Stays at 0 when there is no bass, which switches off the bonus below and its division.
    const double bassMax = std::max (0.0, *std::max_element (std::begin (bass), std::end (bass)));

    // Without chord evidence the total stays 0, so each score is the bare correlation plus
    // bonuses, not scaled by correlationShare.
    double total = 0.0;
    if (context.chordEvidence)
        for (double a : chords)
            total += a;

    double mean = 0.0;
    for (double p : profile)
        mean += p;
    mean /= numPitchClasses;

    // A sum of squares, deliberately not divided by 12: with unit-norm, zero-mean templates,
    // dividing by its root gives a correlation within -1..1.
    double variance = 0.0;
    for (double p : profile)
        variance += (p - mean) * (p - mean);

    for (int k = 0; k < numKeys; ++k)
    {
        const int tonic = k % numPitchClasses;
        double corr = 0.0;

        // A flat profile favours no key, so its correlation stays 0 instead of dividing by almost
        // nothing.
        if (variance > 1e-18)
        {
            for (int i = 0; i < numPitchClasses; ++i)
                corr += (profile[i] - mean) * profiles[k][i];
            corr /= std::sqrt (variance);
        }

        // The strongest bass note earns its key the full bonus and others a proportion: bass 0.2
        // against a maximum of 0.4 earns half. As part of corr, it is scaled down with it when
        // chords count.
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
        // Steps past equal scores, so the earlier key stays ahead: 0.5, 0.7, 0.5 for keys 0, 1, 2
        // ranks as 1, 0, 2. The negation also keeps a NaN score out of the ranking.
        while (place < 4 && ! (ranked.scores[place] < scores[k]))
            ++place;

        if (place == 4)
            continue;

        // Shifts from the bottom up so that no entry is overwritten before it is copied; the
        // former fourth place drops out.
        for (int below = 3; below > place; --below)
        {
            ranked.keys[below] = ranked.keys[below - 1];
            ranked.scores[below] = ranked.scores[below - 1];
        }

        ranked.keys[place] = k;
        ranked.scores[place] = scores[k];
    }

    const int first = ranked.keys[0], second = ranked.keys[1];
    // Only the keys change places. The scores stay in descending order, so the promoted key takes
    // over the higher score. Key 0 in front with 21 close behind gives way when the hint is 21.
    if (first >= 0 && second >= 0 && second == relativeKey (first)
        && ranked.scores[0] - ranked.scores[1] < tuning::relativeSwapMargin && keyHint == second)
        std::swap (ranked.keys[0], ranked.keys[1]);

    return ranked;
}

RankedKeys KeyScorer::rankKeys (const double (&profile)[numPitchClasses], const double (&chords)[numKeys], const KeyContext& context) const noexcept
{
    double scores[numKeys];
    scoreKeys (profile, chords, context, scores);
    // The hint is passed on whatever hintBonus says, so it can still settle a close relative pair
    // when the bonus is off.
    return rankScores (scores, context.keyHint);
}
