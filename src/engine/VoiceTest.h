#pragma once

#include "engine/BiquadPair.h"

#include <cstdint>

// Energy of the decimated signal below 90 Hz and in total, summed since reset: a solo
// voice has hardly any of its energy down there, a band with bass or kick drum has.
class LowEnergyMeter
{
public:
    void prepare (double analysisRate) noexcept;
    void reset() noexcept;
    void add (float s) noexcept
    {
        const double x = s;
        const DoublePair y = cascade.process (DoublePair { x, pendingLow });
        pendingLow = y[0];
        subEnergy += y[1] * y[1];
        totalEnergy += x * x;
    }

    double getSubEnergy() const noexcept;
    double getTotalEnergy() const noexcept { return totalEnergy; }
    double lowEnergyRatio() const noexcept;

private:
    // The two low-passes in series, side by side: each sample runs the first on it and the
    // second on the first's output for the sample before, which is held until then. The
    // second's output for the latest sample is added when the energy is read.
    BiquadPair cascade;
    double pendingLow = 0.0;
    double subEnergy = 0.0, totalEnergy = 0.0;
};

// More than 200 loud pitch frames, more than half of them clearly pitched, and less than
// 12 % of the energy below 90 Hz.
bool soundsLikeSoloVoice (std::int64_t voicedFrames, std::int64_t pitchedFrames, double subEnergy, double totalEnergy) noexcept;
