/*
 * Sums of band energy become one onset value per envelope period, kept in a ring, and at regular
 * intervals the ring becomes a tempo. Closing a period leads through addOnsetValue to
 * estimateTempo, which unrolls the ring and hands it either to the refined estimator or to the
 * autocorrelation here, whose results pass through a short history to a median. prepare must come
 * first, as it sizes the ring and scratch buffers that the rest index unchecked; reset clears the
 * running state but leaves the profile.
 */
#include "engine/TempoTracker.h"

#include "engine/AnalysisMath.h"
#include "engine/EngineTuning.h"
#include "engine/LaggedProducts.h"

namespace
{
// A log-normal preference centred on the preferred tempo, never below its floor.
double tempoPreference (double tempo) noexcept
{
    // Distance counts in octaves, so half and double the preferred tempo are weakened alike.
    const double octaves = std::log2 (tempo / tuning::preferredBpm) / tuning::preferenceWidthOctaves;
    return tuning::preferenceFloor + tuning::preferenceRange * std::exp (-0.5 * octaves * octaves);
}

void autocorrelate (const double* x, int count, double energy, int firstLag, int lastLag, double* acf) noexcept
{
    // Lags stop where two pairs of values still overlap; entries beyond keep what acf held, so the
    // caller zeroes it first.
    const int first = std::max (0, firstLag);
    const int last = std::min (lastLag, count - 2);
    sumLaggedProducts (x, count, first, last, acf);

    for (int lag = first; lag <= last; ++lag)
        acf[lag] /= energy;
}
} // namespace

TempoEstimate TempoTracker::estimateFromEnvelope (double* x, int count, double envelopeRate, double* acf) noexcept
{
    const double energy = analysis::centre (x, count);
    if (energy < 1e-9)
        return {};

    // The lags of the fastest and the slowest tempo.
    const int kMin = (int) std::floor (envelopeRate * 60.0 / tuning::fastestBpm);
    const int kMax = (int) std::ceil (envelopeRate * 60.0 / tuning::slowestBpm);

    std::fill (acf, acf + kMax + 2, 0.0);
    autocorrelate (x, count, energy, kMin - 1, kMax + 1, acf);

    double best = -1e9;
    int kBest = 0;

    for (int k = kMin; k <= kMax; ++k)
    {
        double s = acf[k];
        // Lag kMax + 1 is the last one filled. With kMax at 100, lag 50 gains from lag 100, but
        // lag 51 would need 102 and goes without.
        if (2 * k <= kMax + 1)
            s += tuning::doubleLagWeight * acf[2 * k];
        if (4 * k <= kMax + 1)
            s += tuning::quadrupleLagWeight * acf[4 * k];

        const double weighted = s * tempoPreference (envelopeRate * 60.0 / k);
        if (weighted > best)
        {
            best = weighted;
            kBest = k;
        }
    }

    if (kBest <= 0)
        return {};

    const double delta = analysis::parabolicOffset (acf[kBest - 1], acf[kBest], acf[kBest + 1]);
    // The raw correlation, not the weighted score, decides whether the peak is periodic enough. At
    // 100 values a second, lag 50 with no offset gives 120 BPM.
    return { true, acf[kBest] >= tuning::minPeriodicity ? envelopeRate * 60.0 / (kBest + delta) : -1.0 };
}

double TempoTracker::tempoFromHistory (const double* history, int count) noexcept
{
    double positives[maxHistory];
    int numPositive = 0;

    for (int i = 0; i < count && numPositive < maxHistory; ++i)
        if (history[i] > 0.0)
            positives[numPositive++] = history[i];

    // Of nine entries, five positives pass and four give 0.
    if (numPositive == 0 || 2 * numPositive < count)
        return 0.0;

    std::sort (positives, positives + numPositive);
    return std::round (positives[numPositive / 2]);
}

void TempoTracker::prepare (double analysisRate)
{
    Biquad lowBand, midHighPass, midLowPass, highBand;
    lowBand.setLowPass (analysisRate, tuning::lowBandHz, tuning::butterworthQ);
    midHighPass.setHighPass (analysisRate, tuning::midBandLowHz, tuning::butterworthQ);
    midLowPass.setLowPass (analysisRate, tuning::midBandHighHz, tuning::butterworthQ);
    highBand.setHighPass (analysisRate, tuning::highBandHz, tuning::butterworthQ);
    lowAndMidHighPass.setLanes (lowBand, midHighPass);
    midLowPassAndHigh.setLanes (midLowPass, highBand);

    // Rounding makes the period a whole number of samples, so the rate is worked out again from it
    // and lags convert to the true tempo.
    envelopeDecimation = std::max (1, analysis::roundHalfAway (analysisRate / tuning::envelopeRateTarget));
    envelopeRate = analysisRate / envelopeDecimation;

    onsetRing.resize (ringSize, 0.0f);
    envelopeScratch.resize (ringSize);
    acfScratch.resize ((size_t) std::ceil (envelopeRate * 60.0 / tuning::slowestBpm) + 2);
    refined.prepare (envelopeRate);
}

void TempoTracker::reset() noexcept
{
    lowAndMidHighPass.clearState();
    midLowPassAndHigh.clearState();
    lowEnergy = 0.0;
    midAndHighEnergy = DoublePair {};
    std::fill (std::begin (prevLogEnergy), std::end (prevLogEnergy), 0.0);
    std::fill (std::begin (riseSquares), std::end (riseSquares), 0.0);
    riseCount = 0;
    std::fill (onsetRing.begin(), onsetRing.end(), 0.0f);
    envelopeCounter = onsetWrite = tempoCounter = 0;
    onsetCount = 0;
    // Below any onsetCount - count, so envelopeHeardSignal stays false until noteSignal runs.
    onsetsAtLastSignal = -1;
    historySize = 0;
    bpm = 0.0;
    refined.reset();
}

void TempoTracker::endEnvelopePeriod() noexcept
{
    envelopeCounter = 0;
    addOnsetValue();

    if (++tempoCounter == tuning::estimateEveryValues)
    {
        tempoCounter = 0;
        if (onsetCount >= tuning::minOnsetValues)
            estimateTempo();
    }
}

void TempoTracker::addOnsetValue() noexcept
{
    const double bandEnergy[3] { lowEnergy, midAndHighEnergy[0], midAndHighEnergy[1] };
    lowEnergy = 0.0;
    midAndHighEnergy = DoublePair {};

    double rises[3];
    double onset = 0.0;

    for (int b = 0; b < 3; ++b)
    {
        // Mean energy per sample; silence maps to 0 rather than minus infinity.
        const double e = std::log1p (tuning::onsetEnergyScale * bandEnergy[b] / envelopeDecimation);
        rises[b] = std::max (e - prevLogEnergy[b], 0.0); // only rises count
        onset += tuning::onsetBandWeights[b] * rises[b];
        prevLogEnergy[b] = e;
    }

    // Runs in either profile, because its running squares must cover every rise since the reset
    // when the profile changes midway.
    const double normalised = normalisedOnset (rises);
    if (profile == EngineProfile::refined)
        onset = normalised;

    onsetRing[(size_t) onsetWrite] = (float) onset;
    onsetWrite = (onsetWrite + 1) % ringSize;
    ++onsetCount;
}

// Each band's rise over the root mean square of its rises since the reset, so that every
// band counts alike whatever its level.
double TempoTracker::normalisedOnset (const double (&rises)[3]) noexcept
{
    ++riseCount;
    double onset = 0.0;

    for (int b = 0; b < 3; ++b)
    {
        // The new rise is part of its own mean, so a first rise of 0.5 scores about 1; the tiny
        // term keeps a band without rises from dividing by zero.
        riseSquares[b] += rises[b] * rises[b];
        onset += rises[b] / (std::sqrt (riseSquares[b] / (double) riseCount) + 1e-9);
    }

    return onset;
}

void TempoTracker::estimateTempo() noexcept
{
    const int count = (int) std::min<std::int64_t> (onsetCount, ringSize);
    if (! envelopeHeardSignal (onsetsAtLastSignal, onsetCount, count))
        return;

    double* x = envelopeScratch.data();

    // A full ring with onsetWrite at 10 starts from index 10 - 1024, which wraps to 10, the oldest
    // value.
    for (int i = 0; i < count; ++i)
        x[i] = onsetRing[(size_t) analysis::positiveModulo (onsetWrite - count + i, ringSize)];

    if (profile == EngineProfile::refined)
    {
        refined.estimate (x, count);
        return;
    }

    const auto estimate = estimateFromEnvelope (x, count, envelopeRate, acfScratch.data());

    if (estimate.made)
        record (estimate.bpm);
}

void TempoTracker::record (double estimate) noexcept
{
    if (historySize == maxHistory)
    {
        std::copy (bpmHistory + 1, bpmHistory + maxHistory, bpmHistory);
        --historySize;
    }

    bpmHistory[historySize++] = estimate;
    // An estimate of -1 is stored too, so bpm falls back to 0 once such entries outnumber the
    // positive ones.
    bpm = tempoFromHistory (bpmHistory, historySize);
}
