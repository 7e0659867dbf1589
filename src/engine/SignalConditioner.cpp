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

bool SignalConditioner::push (float x, float& decimated) noexcept
{
    // A NaN or infinity must never reach a filter state.
    if (! std::isfinite (x))
        x = 0.0f;

    const double band = antiAlias2.process (antiAlias1.process ((double) x));

    if (++decimationPhase < decimation)
        return false;

    decimationPhase = 0;
    const float s = (float) highPass30.process (band);

    peakLevel = std::max (peakLevel * 0.9995f, std::abs (s));
    analysisRing[(size_t) ringWrite] = s;
    ringWrite = (ringWrite + 1) % ringSize;

    decimated = s;
    return true;
}
