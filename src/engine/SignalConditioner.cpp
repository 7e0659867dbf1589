#include "engine/SignalConditioner.h"

#include "engine/AnalysisMath.h"
#include "engine/EngineTuning.h"
#include "engine/simd/SimdPaths.h"

#include <algorithm>
#include <cmath>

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

static_assert ((SignalConditioner::ringSize & (SignalConditioner::ringSize - 1)) == 0 && SignalConditioner::ringSize % SignalConditioner::frameHop == 0 && (SignalConditioner::frameHop & (SignalConditioner::frameHop - 1)) == 0, "ring positions wrap with a mask");

// The filters work on local copies for the whole call so that their state stays in
// registers; the arithmetic is that of one sample at a time. The loop is compiled for each
// SIMD path.
int SignalConditioner::push (const float* x, int count, float* decimated, int maxDecimated, int& consumed) noexcept
{
    const auto loop = [&]() VYR_TWIN_BODY
    {
        Biquad first = antiAlias1, second = antiAlias2, rumble = highPass30;
        int phase = decimationPhase, write = ringWrite, produced = 0, taken = 0;
        float level = peakLevel;
        float* const ringData = analysisRing.data();

        while (taken < count && produced < maxDecimated)
        {
            float v = x[taken++];

            // A NaN or infinity must never reach a filter state, and a huge finite sample would
            // overflow the filters or the spectrum: bound it far above any real audio.
            if (! (std::abs (v) <= maxInput))
                v = std::isfinite (v) ? std::copysign (maxInput, v) : 0.0f;

            const double band = second.process (first.process ((double) v));
            if (++phase < decimation)
                continue;

            phase = 0;
            const float s = (float) rumble.process (band);
            level = std::max (level * tuning::peakLevelDecay, std::abs (s));
            ringData[write] = s;
            write = (write + 1) & (ringSize - 1);

            const double square = (double) s * (double) s;
            for (double& sum : partialSums)
                sum += square;

            if ((write & (frameHop - 1)) == 0)
            {
                frameSumOfSquares = partialSums[write / frameHop];
                partialSums[write / frameHop] = 0.0;
            }

            decimated[produced++] = s;
        }

        antiAlias1 = first;
        antiAlias2 = second;
        highPass30 = rumble;
        decimationPhase = phase;
        ringWrite = write;
        peakLevel = level;
        consumed = taken;
        return produced;
    };

    return simd::twins (loop);
}
