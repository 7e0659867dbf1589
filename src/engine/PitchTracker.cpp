#include "engine/PitchTracker.h"

#include "engine/AnalysisMath.h"

namespace
{
constexpr int maxLag = 255;
constexpr int diffLength = 256;

// d(tau) for tau = 1..tauMax. Each lag's sum runs over i in order; the lags are
// interleaved only so that the loop vectorises, with wider vectors where the processor
// has them (no fused multiply-add, so every variant gives the same bits).
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
__attribute__ ((target_clones ("avx2", "default")))
#endif
void differenceFunction (const float* x, int tauMax, double* d) noexcept
{
    std::fill (d, d + tauMax + 1, 0.0);

    for (int i = 0; i < diffLength; ++i)
    {
        const float xi = x[i];
        const float* shifted = x + i;

        for (int tau = 1; tau <= tauMax; ++tau)
        {
            const double diff = (double) (xi - shifted[tau]);
            d[tau] += diff * diff;
        }
    }
}

// Turns d into the cumulative-mean-normalised d' in place.
void normaliseByCumulativeMean (double* d, int tauMax) noexcept
{
    double running = 0.0;

    for (int tau = 1; tau <= tauMax; ++tau)
    {
        running += d[tau];
        d[tau] = running > 0.0 ? d[tau] * tau / running : 1.0;
    }
}
} // namespace

PitchEstimate PitchTracker::analyseFrame (const float* x, double analysisRate, double tuningCents) noexcept
{
    PitchEstimate result;

    double energy = 0.0;
    for (int i = 0; i < frameSize; ++i)
        energy += (double) x[i] * (double) x[i];

    if (energy / frameSize < 1e-6)
        return result;

    result.voiced = true;

    const int tauMin = std::max (2, (int) (analysisRate / 1500.0));
    const int tauMax = std::min (maxLag, (int) (analysisRate / 70.0));

    double d[maxLag + 1];
    differenceFunction (x, tauMax, d);
    normaliseByCumulativeMean (d, tauMax);

    int tau = tauMin;
    while (tau <= tauMax && ! (d[tau] < 0.15))
        ++tau;

    if (tau > tauMax)
        return result;

    while (tau + 1 <= tauMax && d[tau] > d[tau + 1])
        ++tau;

    result.pitched = true;

    double refined = tau;
    if (tau > tauMin && tau < tauMax)
        refined += analysis::parabolicOffset (d[tau - 1], d[tau], d[tau + 1]);

    result.frequency = analysisRate / refined;
    const int note = analysis::roundHalfAway (12.0 * std::log2 (result.frequency / 440.0) + 69.0 - tuningCents / 100.0);
    result.pitchClass = analysis::positiveModulo (note, 12);
    result.strength = analysis::clampTo (40.0 * std::sqrt (energy / frameSize), 0.2, 3.0) * (1.0 - d[tau]);
    return result;
}

void PitchTracker::prepare()
{
    pitchRing.resize (2 * frameSize, 0.0f);
}

void PitchTracker::reset() noexcept
{
    // The ring's contents survive a reset on purpose: only the position restarts.
    pitchWrite = 0;
    pitchCounter = 0;
    voicedFrames = pitchedFrames = 0;
    std::fill (std::begin (voiceChroma), std::end (voiceChroma), 0.0);
}

void PitchTracker::push (float s, double analysisRate, double tuningCents) noexcept
{
    pitchRing[(size_t) pitchWrite] = s;
    pitchRing[(size_t) (pitchWrite + frameSize)] = s;
    pitchWrite = (pitchWrite + 1) % frameSize;

    if (++pitchCounter == frameHop)
    {
        pitchCounter = 0;
        analyseLatestFrame (analysisRate, tuningCents);
    }
}

void PitchTracker::analyseLatestFrame (double analysisRate, double tuningCents) noexcept
{
    const auto estimate = analyseFrame (pitchRing.data() + pitchWrite, analysisRate, tuningCents);

    voicedFrames += estimate.voiced ? 1 : 0;

    if (! estimate.pitched)
        return;

    ++pitchedFrames;

    const double decay = std::exp (-(frameHop / analysisRate) / 120.0);
    for (double& v : voiceChroma)
        v *= decay;

    voiceChroma[estimate.pitchClass] += estimate.strength;
}
