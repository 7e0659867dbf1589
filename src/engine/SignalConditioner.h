#pragma once

#include "engine/Biquad.h"
#include "engine/EngineTuning.h"

#include <algorithm>
#include <cmath>

#include <vector>

// The engine's front end: anti-alias filtering, decimation to about 12 kHz, rumble
// removal, the peak-hold level and the ring of the most recent decimated samples.
class SignalConditioner
{
public:
    static constexpr int ringSize = 8192;
    static constexpr float maxInput = 1000.0f;

    // Rates for a host rate; decimation is never below 1.
    static int decimationFor (double sampleRate) noexcept;

    void prepare (double sampleRate);
    void reset() noexcept;

    // Feeds one input sample; returns true and sets decimated when a decimated sample
    // was produced (and already stored in the ring and the level meter).
    bool push (float x, float& decimated) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    int getDecimation() const noexcept { return decimation; }
    double getAnalysisRate() const noexcept { return analysisRate; }
    float getPeakLevel() const noexcept { return peakLevel; }
    bool isPrepared() const noexcept { return ! analysisRing.empty(); }

    const std::vector<float>& ring() const noexcept { return analysisRing; }
    int getRingWrite() const noexcept { return ringWrite; }

private:
    double sampleRate = 48000.0;
    int decimation = 4;
    double analysisRate = 12000.0;
    int decimationPhase = 0;
    Biquad antiAlias1, antiAlias2, highPass30;
    std::vector<float> analysisRing;
    int ringWrite = 0;
    float peakLevel = 0.0f;
};

// Inline: it runs once per input sample.
inline bool SignalConditioner::push (float x, float& decimated) noexcept
{
    // A NaN or infinity must never reach a filter state, and a huge finite sample would
    // overflow the filters or the spectrum: bound it far above any real audio.
    if (! std::isfinite (x))
        x = 0.0f;
    x = std::clamp (x, -maxInput, maxInput);

    const double band = antiAlias2.process (antiAlias1.process ((double) x));

    if (++decimationPhase < decimation)
        return false;

    decimationPhase = 0;
    const float s = (float) highPass30.process (band);

    peakLevel = std::max (peakLevel * tuning::peakLevelDecay, std::abs (s));
    analysisRing[(size_t) ringWrite] = s;
    ringWrite = (ringWrite + 1) % ringSize;

    decimated = s;
    return true;
}
