#pragma once

#include "engine/KeyIndex.h"

#include <cstdint>
#include <vector>

// What one pitch frame found.
struct PitchEstimate
{
    bool voiced = false; // loud enough to analyse
    bool pitched = false; // a clear single period was found
    int pitchClass = -1;
    double strength = 0.0;
    double frequency = 0.0;
};

// A monophonic fundamental-frequency tracker (cumulative-mean-normalised difference
// function) whose notes accumulate into the profile used for solo voice.
class PitchTracker
{
public:
    static constexpr int frameSize = 512;
    static constexpr int frameHop = 256;

    // Analyses frameSize samples, oldest first; energy, when given, is the sum of their
    // squares added oldest first.
    static PitchEstimate analyseFrame (const float* x, double analysisRate, double tuningCents) noexcept;
    static PitchEstimate analyseFrame (const float* x, double energy, double analysisRate, double tuningCents) noexcept;

    void prepare();
    void reset() noexcept;

    // One decimated sample; every frameHop samples a frame is analysed.
    void push (float s, double analysisRate, double tuningCents) noexcept;

    const double (&getVoiceChroma() const noexcept)[numPitchClasses] { return voiceChroma; }
    std::int64_t getVoicedFrames() const noexcept { return voicedFrames; }
    std::int64_t getPitchedFrames() const noexcept { return pitchedFrames; }

private:
    void analyseLatestFrame (double analysisRate, double tuningCents) noexcept;

    static constexpr int framesInRing = frameSize / frameHop;

    std::vector<float> pitchRing; // a mirrored ring of frameSize: always contiguous
    int pitchWrite = 0;
    int pitchCounter = 0;
    std::int64_t voicedFrames = 0, pitchedFrames = 0;
    double voiceChroma[numPitchClasses] {};

    // The energy of each frame that is still filling, as it will be when the frame is
    // complete: the frame starting at ring slot k x frameHop adds into partialEnergy[k],
    // sample by sample, oldest first.
    double partialEnergy[framesInRing] {};
};
