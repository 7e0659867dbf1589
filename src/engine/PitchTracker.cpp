#include "engine/PitchTracker.h"

#include "engine/AnalysisMath.h"
#include "engine/EngineTuning.h"
#include "engine/simd/SimdPaths.h"

static_assert (PitchTracker::frameSize == 2 * PitchTracker::frameHop, "a frame holds two hops");

namespace
{
constexpr int maxLag = 255;
constexpr int diffLength = 256;
constexpr int lagBlock = 32;

// The last block starts at most at lag (maxLag - 1) / lagBlock x lagBlock + 1 and reads
// lagBlock - 1 lags past it, for diffLength samples each.
static_assert (((maxLag - 1) / lagBlock) * lagBlock + lagBlock + diffLength <= PitchTracker::frameSize);

// d(tau) for the lagBlock lags from first on, into block[0..lagBlock). Each lag's sum runs
// over i in order; the lags are interleaved only so that the loop vectorises. Lags up to
// maxLag + lagBlock stay inside the frame.
void differenceBlockPlain (const float* x, int first, double* block) noexcept
{
    double sums[lagBlock] {};

    for (int i = 0; i < diffLength; ++i)
    {
        const float xi = x[i];
        const float* shifted = x + i + first;

        for (int t = 0; t < lagBlock; ++t)
        {
            const double diff = (double) (xi - shifted[t]);
            sums[t] += diff * diff;
        }
    }

    std::copy (sums, sums + lagBlock, block);
}

#if VYR_SIMD_AVX2
// The same sums with all 32 of them held in eight registers for the whole frame: left to
// itself the compiler keeps them in memory, and every step then waits on a store. The
// arithmetic is the plain version's: a single-precision difference, squared and added in
// double precision, no fused multiply-add.
VYR_AVX2 inline __m256d squaredDifferences (__m256 xi, const float* shifted, __m256d sums, bool upperHalf) noexcept
{
    const __m256 diff = _mm256_sub_ps (xi, _mm256_loadu_ps (shifted));
    const __m256d wide = _mm256_cvtps_pd (upperHalf ? _mm256_extractf128_ps (diff, 1) : _mm256_castps256_ps128 (diff));
    return _mm256_add_pd (sums, _mm256_mul_pd (wide, wide));
}

VYR_AVX2 void differenceBlockAvx2 (const float* x, int first, double* block) noexcept
{
    static_assert (lagBlock == 32);
    __m256d s0 = _mm256_setzero_pd(), s1 = s0, s2 = s0, s3 = s0, s4 = s0, s5 = s0, s6 = s0, s7 = s0;

    for (int i = 0; i < diffLength; ++i)
    {
        const __m256 xi = _mm256_set1_ps (x[i]);
        const float* shifted = x + i + first;
        s0 = squaredDifferences (xi, shifted, s0, false);
        s1 = squaredDifferences (xi, shifted, s1, true);
        s2 = squaredDifferences (xi, shifted + 8, s2, false);
        s3 = squaredDifferences (xi, shifted + 8, s3, true);
        s4 = squaredDifferences (xi, shifted + 16, s4, false);
        s5 = squaredDifferences (xi, shifted + 16, s5, true);
        s6 = squaredDifferences (xi, shifted + 24, s6, false);
        s7 = squaredDifferences (xi, shifted + 24, s7, true);
    }

    _mm256_storeu_pd (block, s0);
    _mm256_storeu_pd (block + 4, s1);
    _mm256_storeu_pd (block + 8, s2);
    _mm256_storeu_pd (block + 12, s3);
    _mm256_storeu_pd (block + 16, s4);
    _mm256_storeu_pd (block + 20, s5);
    _mm256_storeu_pd (block + 24, s6);
    _mm256_storeu_pd (block + 28, s7);
}

#endif

void differenceBlock (const float* x, int first, double* block) noexcept
{
#if VYR_SIMD_AVX2
    if (simd::useAvx2)
        return differenceBlockAvx2 (x, first, block);
#endif
    differenceBlockPlain (x, first, block);
}

// The cumulative-mean-normalised difference d'(tau), computed a block of lags at a time
// and only as far as the search needs it: d'(tau) depends on the lags up to tau alone.
class NormalisedDifference
{
public:
    NormalisedDifference (const float* frame, int maxTau) noexcept
        : x (frame)
        , tauMax (maxTau)
    {
    }

    double operator() (int tau) noexcept
    {
        while (computed < tau)
            extend();

        return d[tau];
    }

private:
    void extend() noexcept
    {
        const int first = computed + 1;
        const int last = std::min (tauMax, computed + lagBlock);
        double block[lagBlock];
        differenceBlock (x, first, block);
        std::copy (block, block + (last - first + 1), d + first);

        for (int tau = first; tau <= last; ++tau)
        {
            running += d[tau];
            d[tau] = running > 0.0 ? d[tau] * tau / running : 1.0;
        }

        computed = last;
    }

    const float* x;
    int tauMax;
    int computed = 0;
    double running = 0.0;
    double d[maxLag + 1];
};
} // namespace

PitchEstimate PitchTracker::analyseFrame (const float* x, double analysisRate, double tuningCents) noexcept
{
    double energy = 0.0;
    for (int i = 0; i < frameSize; ++i)
        energy += (double) x[i] * (double) x[i];

    return analyseFrame (x, energy, analysisRate, tuningCents);
}

PitchEstimate PitchTracker::analyseFrame (const float* x, double energy, double analysisRate, double tuningCents) noexcept
{
    PitchEstimate result;

    if (energy / frameSize < tuning::minVoicedEnergy)
        return result;

    result.voiced = true;

    const int tauMin = std::max (2, (int) (analysisRate / tuning::highestPitchHz));
    const int tauMax = std::min (maxLag, (int) (analysisRate / tuning::lowestPitchHz));
    NormalisedDifference dPrime (x, tauMax);

    int tau = tauMin;
    while (tau <= tauMax && ! (dPrime (tau) < tuning::periodThreshold))
        ++tau;

    if (tau > tauMax)
        return result;

    while (tau + 1 <= tauMax && dPrime (tau) > dPrime (tau + 1))
        ++tau;

    result.pitched = true;

    double refined = tau;
    if (tau > tauMin && tau < tauMax)
        refined += analysis::parabolicOffset (dPrime (tau - 1), dPrime (tau), dPrime (tau + 1));

    result.frequency = analysisRate / refined;
    const int note = analysis::roundHalfAway (12.0 * std::log2 (result.frequency / tuning::referenceFrequency) + tuning::referenceNote - tuningCents / 100.0);
    result.pitchClass = analysis::positiveModulo (note, numPitchClasses);
    result.strength = analysis::clampTo (tuning::loudnessWeightScale * std::sqrt (energy / frameSize), tuning::minLoudnessWeight, tuning::maxLoudnessWeight) * (1.0 - dPrime (tau));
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

    // The first frame after a reset starts with the older samples in the ring's second
    // half; later frames hold only new samples.
    std::fill (std::begin (partialEnergy), std::end (partialEnergy), 0.0);
    for (int slot = frameHop; slot < frameSize && ! pitchRing.empty(); ++slot)
        partialEnergy[1] += (double) pitchRing[(size_t) slot] * (double) pitchRing[(size_t) slot];

    voicedFrames = pitchedFrames = 0;
    std::fill (std::begin (voiceChroma), std::end (voiceChroma), 0.0);
}

void PitchTracker::push (float s, double analysisRate, double tuningCents) noexcept
{
    pitchRing[(size_t) pitchWrite] = s;
    pitchRing[(size_t) (pitchWrite + frameSize)] = s;
    pitchWrite = (pitchWrite + 1) % frameSize;

    const double square = (double) s * (double) s;
    for (double& energy : partialEnergy)
        energy += square;

    if (++pitchCounter == frameHop)
    {
        pitchCounter = 0;
        analyseLatestFrame (analysisRate, tuningCents);
    }
}

void PitchTracker::analyseLatestFrame (double analysisRate, double tuningCents) noexcept
{
    // Frames start at a multiple of frameHop: the position restarts at 0 with every reset.
    double& energy = partialEnergy[pitchWrite / frameHop];
    const auto estimate = analyseFrame (pitchRing.data() + pitchWrite, energy, analysisRate, tuningCents);
    energy = 0.0;

    voicedFrames += estimate.voiced ? 1 : 0;

    if (! estimate.pitched)
        return;

    ++pitchedFrames;

    const double decay = std::exp (-(frameHop / analysisRate) / tuning::longMemorySeconds);
    for (double& v : voiceChroma)
        v *= decay;

    voiceChroma[estimate.pitchClass] += estimate.strength;
}
