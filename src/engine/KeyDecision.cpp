/*
 * Turns accumulated pitch evidence into the key a snapshot shows. mixChroma blends chroma, bass
 * and voice by source, and keyContextFor chooses which extra evidence the scorer may use. decide
 * ranks the keys for a profile and times how long the same one has led; showRanking needs that
 * time up to date, as certainty and confirmation depend on it. While the profile is empty, a key
 * set by restore stands in.
 */
#include "engine/KeyDecision.h"

#include "engine/AnalysisMath.h"
#include "engine/EngineTuning.h"
#include "engine/SourceMode.h"

void mixChroma (EngineProfile profile, int sourceMode, bool vocalLike, const double (&chromaLong)[numPitchClasses], const double (&bassLong)[numPitchClasses], const double (&voiceChroma)[numPitchClasses], double (&mixed)[numPitchClasses]) noexcept
{
    double longChroma[numPitchClasses], bass[numPitchClasses], voice[numPitchClasses];
    std::copy (std::begin (chromaLong), std::end (chromaLong), longChroma);
    std::copy (std::begin (bassLong), std::end (bassLong), bass);
    std::copy (std::begin (voiceChroma), std::end (voiceChroma), voice);
    // As shares of 1, the profiles mix by the weights below, however much each has accumulated; an
    // empty one stays as it is.
    analysis::normaliseToSum (longChroma);
    analysis::normaliseToSum (bass);
    analysis::normaliseToSum (voice);
    const double bassWeight = profile == EngineProfile::refined ? tuning::refinedDecisionBassWeight : tuning::decisionBassWeight;

    for (int i = 0; i < numPitchClasses; ++i)
    {
        const double instrumental = longChroma[i] + bassWeight * bass[i];

        // With bass weight 0.6 the instrumental mix sums to 1.6, so the even blend takes 0.8 from
        // it and 0.5 from the voice.
        if (sourceMode == static_cast<int> (SourceMode::Voz))
            mixed[i] = voice[i];
        else if (sourceMode == static_cast<int> (SourceMode::Auto) && vocalLike)
            mixed[i] = tuning::voiceBlend * instrumental + tuning::voiceBlend * voice[i];
        else
            mixed[i] = instrumental;
    }
}

KeyContext keyContextFor (EngineProfile profile, int sourceMode, bool vocalLike, const double* bassLong, int keyHint) noexcept
{
    const bool refined = profile == EngineProfile::refined;
    const bool voiceSource = sourceMode == 2 || (sourceMode == 0 && vocalLike);
    return { bassLong, keyHint, ! refined, ! (refined && voiceSource) };
}

void KeyDecision::reset() noexcept
{
    bestKey = -1;
    stableSeconds = 0.0;
    restoredKey = -1;
    restoredScore = restoredBpm = 0.0f;
}

void KeyDecision::restore (int key, float score, float bpm) noexcept
{
    restoredKey = key;
    restoredScore = score;
    restoredBpm = bpm;
}

void KeyDecision::decide (const KeyScorer& scorer, const DecisionInputs& inputs, KeySnapshot& work) noexcept
{
    double sum = 0.0, largest = 0.0;
    for (double p : inputs.profile)
    {
        sum += p;
        largest = std::max (largest, p);
    }

    // The negated test also catches a NaN sum. Past it at least one entry is positive, so largest
    // is a non-zero divisor.
    if (! (sum > 1e-9))
    {
        // Nothing accumulated since the reset: keep showing what was there.
        if (restoredKey >= 0)
        {
            work.key = restoredKey;
            work.score = restoredScore;
            work.certainty = std::min (restoredScore, (float) tuning::maxCertainty);
            work.confirmed = true;
        }
        return;
    }

    for (int i = 0; i < numPitchClasses; ++i)
        work.chroma[i] = (float) (inputs.profile[i] / largest);

    const auto ranked = scorer.rankKeys (inputs.profile, inputs.chordLong, inputs.context);

    // A new leader starts at 0 s: with a hop of 0.5 s, it reaches 2 s on its fifth step in a row.
    if (ranked.keys[0] == bestKey)
    {
        stableSeconds += inputs.hop;
    }
    else
    {
        bestKey = ranked.keys[0];
        stableSeconds = 0.0;
    }

    showRanking (ranked, inputs.activeSeconds, work);
}

void KeyDecision::showRanking (const RankedKeys& ranked, double activeSeconds, KeySnapshot& work) const noexcept
{
    const double strength = analysis::clampTo (ranked.scores[0], 0.0, 1.0);
    const double activeRamp = analysis::clampTo (activeSeconds * tuning::certaintyRampPerSecond, 0.0, 1.0);
    // Starts at 0.35 and is full after 1.95 s. With 4 s of signal, strength 0.8 and a new leader,
    // certainty is 0.5 x 0.8 x 0.35 = 0.14.
    const double stableRamp = analysis::clampTo (stableSeconds / tuning::stableRampSeconds + tuning::stableRampStart, 0.0, 1.0);

    work.key = ranked.keys[0];
    work.score = (float) strength;
    work.certainty = (float) analysis::clampTo (activeRamp * strength * stableRamp, 0.0, tuning::maxCertainty);
    // Judged afresh on each call, so a change of leader withdraws the confirmation.
    work.confirmed = activeSeconds >= tuning::confirmAfterSeconds && stableSeconds >= tuning::confirmStableSeconds && strength >= tuning::confirmMinScore;

    for (int i = 0; i < 3; ++i)
    {
        work.altKeys[i] = ranked.keys[i + 1];
        work.altScores[i] = (float) analysis::clampTo (ranked.scores[i + 1], 0.0, 1.0);
    }
}
