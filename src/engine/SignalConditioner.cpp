#include "engine/SignalConditioner.h"

#include "engine/AnalysisMath.h"
#include "engine/EngineTuning.h"

int SignalConditioner::decimationFor (double rate) noexcept
{
    return std::max (1, analysis::roundHalfAway (rate / tuning::analysisRateTarget));
}

void SignalConditioner::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    decimation = decimationFor (sampleRate);
    analysisRate = sampleRate / decimation;

    // Together a fourth-order low-pass at 84 % of the decimated Nyquist frequency.
    antiAlias1.setLowPass (sampleRate, tuning::antiAliasCornerShare * analysisRate, tuning::antiAliasQ1);
    antiAlias2.setLowPass (sampleRate, tuning::antiAliasCornerShare * analysisRate, tuning::antiAliasQ2);
    highPass30.setHighPass (analysisRate, tuning::rumbleCornerHz, tuning::butterworthQ);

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
    std::fill (std::begin (partialSums), std::end (partialSums), 0.0);
    frameSumOfSquares = 0.0;
}
