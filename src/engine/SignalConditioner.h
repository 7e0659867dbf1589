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

    // Feeds input samples from x[0..count) up to and including the one that completes a
    // decimated sample; consumed says how many were taken. Returns true and sets decimated
    // when a decimated sample was produced (and already stored in the ring and the level
    // meter).
    bool pushUntilDecimated (const float* x, int count, int& consumed, float& decimated) noexcept;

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

// Inline: it runs once per input sample. The anti-alias pair works on local copies between
// two decimated samples so that its state stays in registers; the arithmetic is the same.
inline bool SignalConditioner::pushUntilDecimated (const float* x, int count, int& consumed, float& decimated) noexcept
{
    Biquad first = antiAlias1, second = antiAlias2;
    double band = 0.0;
    bool produced = false;
    consumed = 0;

    while (consumed < count && ! produced)
    {
        float v = x[consumed++];

        // A NaN or infinity must never reach a filter state, and a huge finite sample would
        // overflow the filters or the spectrum: bound it far above any real audio.
        if (! std::isfinite (v))
            v = 0.0f;
        v = std::clamp (v, -maxInput, maxInput);

        band = second.process (first.process ((double) v));
        produced = ++decimationPhase >= decimation;
    }

    antiAlias1 = first;
    antiAlias2 = second;

    if (! produced)
        return false;

    decimationPhase = 0;
    const float s = (float) highPass30.process (band);
    peakLevel = std::max (peakLevel * tuning::peakLevelDecay, std::abs (s));
    analysisRing[(size_t) ringWrite] = s;
    ringWrite = (ringWrite + 1) % ringSize;
    decimated = s;
    return true;
}
