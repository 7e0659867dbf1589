/*
 * Reads the mean autocorrelation at the beat's own lag and at the lags too short to be a beat, so
 * that the steadiness test can weigh one against the other.
 */
#include "analyzer/decode/BeatEvidence.h"

#include "engine/EngineTuning.h"

#include <algorithm>
#include <cmath>

BeatEvidence measureBeatEvidence (const RefinedTempo& tempo, double envelopeRate, double bpm)
{
    BeatEvidence evidence;

    // Negated so that a NaN tempo is turned away along with zero and negative ones, before the
    // division by bpm.
    if (! (bpm > 0.0) || tempo.getEstimateCount() == 0)
        return evidence;

    const double* correlation = tempo.getMeanCorrelation();
    const int maxLag = tempo.getMaxLag();
    const double perMinute = envelopeRate * 60.0;
    evidence.atBeat = (float) RefinedTempo::correlationAt (correlation, maxLag, perMinute / bpm);

    const int fastestBeatLag = (int) std::ceil (perMinute / tuning::fastestBpm);
    double faster = -1.0;

    // With 100 envelope values a second and a fastest tempo of 200 BPM, fastestBeatLag is 30 and
    // lags 1 to 29 are searched. Lag 0 is left out, since any signal matches itself there.
    for (int lag = 1; lag < std::min (fastestBeatLag, maxLag + 1); ++lag)
        faster = std::max (faster, correlation[lag]);

    evidence.faster = (float) faster;
    return evidence;
}

bool isSteadyBeat (const BeatEvidence& evidence)
{
    return evidence.atBeat >= tuning::minPeriodicity && evidence.atBeat > evidence.faster;
}
