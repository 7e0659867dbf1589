#pragma once

#include "engine/BiquadPair.h"
#include "engine/EngineProfile.h"
#include "engine/RefinedTempo.h"

#include <cstdint>
#include <vector>

// One tempo estimate from an onset envelope.
struct TempoEstimate
{
    bool made = false; // false: the envelope was flat, nothing to record
    double bpm = 0.0; // -1 when the envelope is not periodic enough
};

// Tempo from an onset-strength envelope: three bands' log-energy rises at about 100 values
// a second, autocorrelated once a second over the last ten seconds; the published tempo
// is the rounded median of the recent plausible estimates.
class TempoTracker
{
public:
    static constexpr int ringSize = 1024;
    static constexpr int maxHistory = 9;

    // Estimate from the count most recent envelope values x (oldest first); scratch holds
    // the centred values, acf at least ceil(envelopeRate) + 2 correlations.
    static TempoEstimate estimateFromEnvelope (double* x, int count, double envelopeRate, double* acf) noexcept;

    // The median of the positive entries (the upper of the middle two), rounded; 0 when
    // fewer than half of the entries are positive.
    static double tempoFromHistory (const double* history, int count) noexcept;

    // No tempo without signal: an estimate reads the count most recent envelope values only
    // when the engine heard signal while they were made (the test that counts active
    // seconds). Inaudible input (a fade, a step to DC, noise far below the music) would
    // otherwise be scaled up to onsets and named a tempo.
    static bool envelopeHeardSignal (std::int64_t onsetsAtLastSignal, std::int64_t onsetCount, int count) noexcept
    {
        return onsetsAtLastSignal > onsetCount - count;
    }

    void prepare (double analysisRate);
    void reset() noexcept;

    // Per decimated sample: first the band energies, then the envelope clock.
    void addToBands (float s) noexcept
    {
        const double x = s;
        const DoublePair first = lowAndMidHighPass.process (DoublePair { x, x });
        const DoublePair second = midLowPassAndHigh.process (DoublePair { first[1], x });
        lowEnergy += first[0] * first[0];
        midAndHighEnergy += second * second;
    }

    void tick() noexcept
    {
        if (++envelopeCounter >= envelopeDecimation)
            endEnvelopePeriod();
    }

    // The analysis step just ended had signal.
    void noteSignal() noexcept { onsetsAtLastSignal = onsetCount; }

    // Which onset values and which estimator the following ticks use; both estimators keep
    // their own state until the next reset.
    void setProfile (EngineProfile p) noexcept { profile = p; }

    double getBpm() const noexcept { return profile == EngineProfile::refined ? refined.getBpm() : bpm; }
    int getEnvelopeDecimation() const noexcept { return envelopeDecimation; }
    double getEnvelopeRate() const noexcept { return envelopeRate; }
    std::int64_t getOnsetCount() const noexcept { return onsetCount; }
    float getLatestOnset() const noexcept { return onsetRing[(std::size_t) ((onsetWrite + ringSize - 1) % ringSize)]; }
    int getHistorySize() const noexcept { return historySize; }
    const double* getHistory() const noexcept { return bpmHistory; }
    const RefinedTempo& getRefined() const noexcept { return refined; }

private:
    void endEnvelopePeriod() noexcept;
    void addOnsetValue() noexcept;
    double normalisedOnset (const double (&rises)[3]) noexcept;
    void estimateTempo() noexcept;
    void record (double estimate) noexcept;

    // The four band filters two by two: the low band beside the mid band's high-pass, both
    // fed the sample; then the mid band's low-pass, fed that high-pass, beside the high band.
    BiquadPair lowAndMidHighPass, midLowPassAndHigh;
    double lowEnergy = 0.0; // the band energies: low, and mid beside high
    DoublePair midAndHighEnergy {};
    double prevLogEnergy[3] {};
    int envelopeDecimation = 120;
    double envelopeRate = 100.0;
    int envelopeCounter = 0;
    std::vector<float> onsetRing;
    int onsetWrite = 0;
    int tempoCounter = 0;
    std::int64_t onsetCount = 0;
    std::int64_t onsetsAtLastSignal = -1; // onsetCount when signal was last heard; -1 never
    double bpmHistory[maxHistory] {};
    int historySize = 0;
    double bpm = 0.0;

    EngineProfile profile = EngineProfile::classic;
    double riseSquares[3] {};
    std::int64_t riseCount = 0;
    RefinedTempo refined;

    std::vector<double> envelopeScratch, acfScratch;
};
