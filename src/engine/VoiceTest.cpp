#include "engine/VoiceTest.h"

void LowEnergyMeter::prepare (double analysisRate) noexcept
{
    lowPass90a.setLowPass (analysisRate, 90.0, 0.7071);
    lowPass90b.setLowPass (analysisRate, 90.0, 0.7071);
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
    return voicedFrames > 200 && (double) pitchedFrames > 0.5 * (double) voicedFrames
           && totalEnergy > 1e-9 && subEnergy / totalEnergy < 0.12;
}
