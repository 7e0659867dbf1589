#include "engine/VoiceTest.h"

#include "engine/EngineTuning.h"

void LowEnergyMeter::prepare (double analysisRate) noexcept
{
    lowPass90a.setLowPass (analysisRate, tuning::subBassCornerHz, tuning::butterworthQ);
    lowPass90b.setLowPass (analysisRate, tuning::subBassCornerHz, tuning::butterworthQ);
}

void LowEnergyMeter::reset() noexcept
{
    lowPass90a.clearState();
    lowPass90b.clearState();
    subEnergy = totalEnergy = 0.0;
}

void LowEnergyMeter::add (float s) noexcept
{
    const double x = s;
    const double low = lowPass90b.process (lowPass90a.process (x));
    subEnergy += low * low;
    totalEnergy += x * x;
}

bool soundsLikeSoloVoice (std::int64_t voicedFrames, std::int64_t pitchedFrames, double subEnergy, double totalEnergy) noexcept
{
    return voicedFrames > tuning::minVoicedFrames && (double) pitchedFrames > tuning::minPitchedShare * (double) voicedFrames
           && totalEnergy > 1e-9 && subEnergy / totalEnergy < tuning::maxSubBassShare;
}
