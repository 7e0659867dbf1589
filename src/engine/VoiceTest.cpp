#include "engine/VoiceTest.h"

#include "engine/EngineTuning.h"

void LowEnergyMeter::prepare (double analysisRate) noexcept
{
    Biquad lowPass90a, lowPass90b;
    lowPass90a.setLowPass (analysisRate, tuning::subBassCornerHz, tuning::butterworthQ);
    lowPass90b.setLowPass (analysisRate, tuning::subBassCornerHz, tuning::butterworthQ);
    cascade.setLanes (lowPass90a, lowPass90b);
}

void LowEnergyMeter::reset() noexcept
{
    // With everything at zero, the second low-pass's first run, on no sample, changes nothing.
    cascade.clearState();
    pendingLow = 0.0;
    subEnergy = totalEnergy = 0.0;
}

double LowEnergyMeter::getSubEnergy() const noexcept
{
    // The second low-pass's output for the latest sample, as its next run will give it.
    const double latest = cascade.b0[1] * pendingLow + cascade.z1[1];
    return subEnergy + latest * latest;
}

double LowEnergyMeter::lowEnergyRatio() const noexcept
{
    return totalEnergy > 1e-9 ? getSubEnergy() / totalEnergy : 0.0;
}

bool soundsLikeSoloVoice (std::int64_t voicedFrames, std::int64_t pitchedFrames, double subEnergy, double totalEnergy) noexcept
{
    return voicedFrames > tuning::minVoicedFrames && (double) pitchedFrames > tuning::minPitchedShare * (double) voicedFrames
           && totalEnergy > 1e-9 && subEnergy / totalEnergy < tuning::maxSubBassShare;
}
