#pragma once

#include "engine/Biquad.h"

#include <cstdint>

// Energy of the decimated signal below 90 Hz and in total, summed since reset: a solo
// voice has hardly any of its energy down there, a band with bass or kick drum has.
class LowEnergyMeter
{
public:
    void prepare (double analysisRate) noexcept;
    void reset() noexcept;
    void add (float s) noexcept;

    double getSubEnergy() const noexcept { return subEnergy; }
    double getTotalEnergy() const noexcept { return totalEnergy; }
    double lowEnergyRatio() const noexcept { return totalEnergy > 1e-9 ? subEnergy / totalEnergy : 0.0; }

private:
    Biquad lowPass90a, lowPass90b;
    double subEnergy = 0.0, totalEnergy = 0.0;
};

// More than 200 loud pitch frames, more than half of them clearly pitched, and less than
// 12 % of the energy below 90 Hz.
bool soundsLikeSoloVoice (std::int64_t voicedFrames, std::int64_t pitchedFrames, double subEnergy, double totalEnergy) noexcept;
