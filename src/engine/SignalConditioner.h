#pragma once

#include "engine/Biquad.h"
#include "engine/EngineTuning.h"

#include <vector>

// The engine's front end: anti-alias filtering, decimation to about 12 kHz, rumble
// removal, the peak-hold level and the ring of the most recent decimated samples.
class SignalConditioner
{
public:
    static constexpr int ringSize = 8192;
    static constexpr float maxInput = 1000.0f;
    static constexpr int frameHop = 1024; // samples between two frames taken from the ring

    // Rates for a host rate; decimation is never below 1.
    static int decimationFor (double sampleRate) noexcept;

    void prepare (double sampleRate);
    void reset() noexcept;

    // Feeds input samples from x[0..count) until count are taken or maxDecimated decimated
    // samples are made, whichever comes first; the decimated samples go to decimated[] (and
    // into the ring and the level meter). consumed says how many inputs were taken; returns
    // how many decimated samples were made.
    int push (const float* x, int count, float* decimated, int maxDecimated, int& consumed) noexcept;

    // The sum of the squares of the ring's samples, added oldest first in double precision,
    // whenever the ring has just been filled up to a multiple of frameHop. Kept as the
    // samples arrive, so no one has to add 8192 of them at once.
    double getFrameSumOfSquares() const noexcept { return frameSumOfSquares; }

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

    // One running sum per frame that is still filling: the frame starting at ring slot
    // k x frameHop adds into partialSums[k] from zero, sample by sample in ring order, so
    // its total is the same number as adding its samples one after another at the end.
    static constexpr int framesInRing = ringSize / frameHop;
    double partialSums[framesInRing] {};
    double frameSumOfSquares = 0.0;
};
