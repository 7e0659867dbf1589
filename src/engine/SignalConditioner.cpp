#include "engine/SignalConditioner.h"

#include "engine/AnalysisMath.h"

int SignalConditioner::decimationFor (double rate) noexcept
{
    return std::max (1, analysis::roundHalfAway (rate / 12000.0));
}

void SignalConditioner::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    decimation = decimationFor (sampleRate);
    analysisRate = sampleRate / decimation;

    // Together a fourth-order low-pass at 84 % of the decimated Nyquist frequency.
    antiAlias1.setLowPass (sampleRate, 0.42 * analysisRate, 0.54);
    antiAlias2.setLowPass (sampleRate, 0.42 * analysisRate, 1.31);
    highPass30.setHighPass (analysisRate, 30.0, 0.7071);

    analysisRing.resize (ringSize, 0.0f);
}

void SignalConditioner::reset() noexcept
{
    std::fill (analysisRing.begin(), analysisRing.end(), 0.0f);
    antiAlias1.clearState();
    antiAlias2.clearState();
    highPass30.clearState();
    decimationPhase = 0;
    ringWrite = 0;
    peakLevel = 0.0f;
}
