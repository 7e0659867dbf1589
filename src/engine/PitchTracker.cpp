#include "engine/PitchTracker.h"

#include "engine/AnalysisMath.h"
#include "engine/EngineTuning.h"
#include "engine/VectorClones.h"

namespace
{
constexpr int maxLag = 255;
constexpr int diffLength = 256;
constexpr int lagBlock = 32;

// The last block starts at most at lag (maxLag - 1) / lagBlock x lagBlock + 1 and reads
// lagBlock - 1 lags past it, for diffLength samples each.
static_assert (((maxLag - 1) / lagBlock) * lagBlock + lagBlock + diffLength <= PitchTracker::frameSize);

// d(tau) for the lagBlock lags from first on, into block[0..lagBlock). Each lag's sum runs
// over i in order; the lags are interleaved only so that the loop vectorises, with wider
// vectors where the processor has them, and a block of fixed size lets the compiler keep
// the sums close. Lags up to maxLag + lagBlock stay inside the frame.
VYR_VECTOR_CLONES
void differenceBlock (const float* x, int first, double* block) noexcept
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
    PitchEstimate result;

    double energy = 0.0;
    for (int i = 0; i < frameSize; ++i)
        energy += (double) x[i] * (double) x[i];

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

    const double decay = std::exp (-(frameHop / analysisRate) / tuning::longMemorySeconds);
    for (double& v : voiceChroma)
        v *= decay;

    voiceChroma[estimate.pitchClass] += estimate.strength;
}
