#pragma once

#include "engine/EngineProfile.h"
#include "engine/KeyIndex.h"
#include "engine/KeyScorer.h"
#include "engine/KeySnapshot.h"

// The profile the key decision works on, chosen by the source mode: instrumental chroma
// with bass, the pitch tracker's voice profile, or an even blend when Auto hears a solo
// voice. Each input is normalised (on a copy) first. Refined adds half as much bass; the
// chord detector and the song orbit keep their own share.
void mixChroma (EngineProfile profile, int sourceMode, bool vocalLike, const double (&chromaLong)[numPitchClasses], const double (&bassLong)[numPitchClasses], const double (&voiceChroma)[numPitchClasses], double (&mixed)[numPitchClasses]) noexcept;

// What a ranking weighs besides the profile under the given analysis rules: refined drops
// the key-hint bonus, and scores without chord evidence while the source is a voice (Voz,
// or Auto hearing a solo voice), where a chord detector hears one note and its partials.
KeyContext keyContextFor (EngineProfile profile, int sourceMode, bool vocalLike, const double* bassLong, int keyHint) noexcept;

// The evidence one key decision weighs.
struct DecisionInputs
{
    const double (&profile)[numPitchClasses];
    const double (&chordLong)[numKeys];
    const KeyContext& context;
    double activeSeconds;
    double hop;
};

// Picks the key once per publication: ranks the keys, follows how long the best one has
// stayed best, and grants certainty and confirmation only to an old, stable, strong answer.
// Until there is evidence, a restored result stays on show.
class KeyDecision
{
public:
    void reset() noexcept;
    void restore (int key, float score, float bpm) noexcept;

    // Writes key, score, certainty, confirmed, altKeys, altScores and chroma of work.
    void decide (const KeyScorer& scorer, const DecisionInputs& inputs, KeySnapshot& work) noexcept;

    int getBestKey() const noexcept { return bestKey; }
    double getStableSeconds() const noexcept { return stableSeconds; }
    float getRestoredBpm() const noexcept { return restoredBpm; }

private:
    void showRanking (const RankedKeys& ranked, double activeSeconds, KeySnapshot& work) const noexcept;

    int bestKey = -1;
    double stableSeconds = 0.0;
    int restoredKey = -1;
    float restoredScore = 0.0f, restoredBpm = 0.0f;
};
