#include "engine/SpectralPeaks.h"

#include "engine/AnalysisMath.h"
#include "engine/EngineTuning.h"
#include "engine/simd/SimdPaths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace spectralpeaks
{
namespace
{
    bool isLocalMaximum (const float* s, int j) noexcept
    {
        // Non-short-circuit so the scan has no branch per comparison.
        return (s[j] > s[j - 1]) & (s[j] >= s[j + 1]) & (s[j] > s[j - 2]) & (s[j] >= s[j + 2]);
    }

    // Lists the local maxima among bins first..last into out, without a branch per bin;
    // returns how many there are.
    size_t listLocalMaximaPlain (const float* s, int first, int last, int* out) noexcept
    {
        size_t count = 0;
        for (int j = first; j <= last; ++j)
        {
            out[count] = j;
            count += isLocalMaximum (s, j) ? 1u : 0u;
        }
        return count;
    }

#if VYR_SIMD_AVX2
    // The same comparisons (false for NaN, as in the plain version), eight bins at a time.
    VYR_AVX2 size_t listLocalMaximaAvx2 (const float* s, int first, int last, int* out) noexcept
    {
        size_t count = 0;
        int j = first;

        for (; j + 7 <= last; j += 8)
        {
            const __m256 v = _mm256_loadu_ps (s + j);
            const __m256 aboveBefore = _mm256_and_ps (_mm256_cmp_ps (v, _mm256_loadu_ps (s + j - 1), _CMP_GT_OQ), _mm256_cmp_ps (v, _mm256_loadu_ps (s + j - 2), _CMP_GT_OQ));
            const __m256 notBelowAfter = _mm256_and_ps (_mm256_cmp_ps (v, _mm256_loadu_ps (s + j + 1), _CMP_GE_OQ), _mm256_cmp_ps (v, _mm256_loadu_ps (s + j + 2), _CMP_GE_OQ));
            const auto maxima = (unsigned) _mm256_movemask_ps (_mm256_and_ps (aboveBefore, notBelowAfter));

            for (int b = 0; b < 8; ++b)
            {
                out[count] = j + b;
                count += (maxima >> b) & 1u;
            }
        }

        return count + listLocalMaximaPlain (s, j, last, out + count);
    }
#endif

    size_t listLocalMaxima (const float* s, int first, int last, int* out) noexcept
    {
#if VYR_SIMD_AVX2
        if (simd::useAvx2)
            return listLocalMaximaAvx2 (s, first, last, out);
#endif
        return listLocalMaximaPlain (s, first, last, out);
    }

    double directMean (const float* s, int first, int last) noexcept
    {
        double sum = 0.0;
        for (int k = first; k <= last; ++k)
            sum += s[k];

        return sum / std::max (1, last - first + 1);
    }

    // Values 0 or in [2^-14, 128) are whole multiples of 2^-37 below 2^44.
    bool fitsFixedPoint (float v) noexcept { return (v == 0.0f) | ((v >= 0x1p-14f) & (v < 128.0f)); }

    double harmonicWeakening (int harmonic) noexcept
    {
        return (harmonic == 2 || harmonic == 4) ? tuning::evenHarmonicWeakening : tuning::oddHarmonicWeakening;
    }
} // namespace

PeakPicker::PeakPicker()
    : fixedPrefix ((size_t) maxBins + 1)
    , otherPrefix ((size_t) maxBins + 1)
    , candidates ((size_t) maxBins)
{
}

// The local means come from prefix sums in fixed point, so each costs two subtractions
// instead of a sum over up to 341 bins. For values that fit the fixed point those sums are
// exact, and so is the bin-by-bin double sum of any window of them (under 2^16 in
// multiples of 2^-37): both give the same bits. A window holding any other value is summed
// bin by bin as before.
void PeakPicker::buildPrefixSums (const float* s, int kMin, int kMax) noexcept
{
    // Running totals in locals, so the loop carries them in registers.
    std::int64_t fixedSum = 0;
    int others = 0;
    auto* fixed = fixedPrefix.data();
    auto* other = otherPrefix.data();
    fixed[0] = 0;
    other[0] = 0;

    for (int k = kMin; k <= kMax; ++k)
    {
        const float v = s[k];
        const bool fits = fitsFixedPoint (v);
        fixedSum += (std::int64_t) ((fits ? (double) v : 0.0) * 0x1p37);
        others += fits ? 0 : 1;
        fixed[k - kMin + 1] = fixedSum;
        other[k - kMin + 1] = others;
    }
}

double PeakPicker::localMean (const float* s, int j, int kMin, int kMax) const noexcept
{
    const int halfWidth = std::max (tuning::minPeakHalfWidth, j / tuning::peakHalfWidthDivisor);
    const int first = std::max (kMin, j - halfWidth);
    const int last = std::min (kMax, j + halfWidth);
    const auto from = (size_t) (first - kMin), to = (size_t) (last - kMin + 1);

    if (otherPrefix[to] != otherPrefix[from])
        return directMean (s, first, last);

    return (double) (fixedPrefix[to] - fixedPrefix[from]) * 0x1p-37 / std::max (1, last - first + 1);
}

void PeakPicker::pick (const float* s, int kMin, int kMax, double binWidth, std::vector<SpectralPeak>& peaks) noexcept
{
    peaks.clear();
    kMax = std::min (kMax, kMin + maxBins - 1);
    if (kMax - kMin < 4)
        return;

    buildPrefixSums (s, kMin, kMax);

    // The local maxima first (the scan reads two bins either side of each).
    const size_t count = listLocalMaxima (s, kMin + 2, kMax - 2, candidates.data());

    for (size_t c = 0; c < count; ++c)
    {
        const int j = candidates[c];
        const double mean = localMean (s, j, kMin, kMax);

        if (mean * (double) tuning::peakProminence + (double) tuning::peakOffset > (double) s[j])
            continue;

        const double delta = analysis::parabolicOffset (s[j - 1], s[j], s[j + 1]);
        const double frequency = (j + delta) * binWidth;

        if (frequency < lowestFrequency || frequency > highestFrequency)
            continue;

        peaks.push_back ({ frequency, (double) s[j] - mean });

        if ((int) peaks.size() >= maxPeaks)
            break;
    }
}

namespace
{
    // Bounds on the ratios a harmonic can match, with a wide margin against rounding.
    constexpr double lowestMatchingRatio = 0.95 * tuning::lowestHarmonic * (1.0 - tuning::harmonicTolerance);
    constexpr double highestMatchingRatio = 1.05 * tuning::highestHarmonic * (1.0 + tuning::harmonicTolerance);

    // std::round for 1 <= x < 2^31, without a library call: x + 0.5 is then exact, or
    // rounds only where its integer part cannot change.
    int roundFromOne (double x) noexcept { return (int) (x + 0.5); }

    // Weakens p when q is a stronger lower peak of which it is a harmonic; true when so.
    // The caller vouches with ratioAtLeastOne that p.frequency / q.frequency >= 1.
    template <bool ratioAtLeastOne = false>
    bool weakenIfHarmonicOf (SpectralPeak& p, const SpectralPeak& q) noexcept
    {
        const double ratio = p.frequency / q.frequency;
        const int harmonic = ratioAtLeastOne ? roundFromOne (ratio) : analysis::roundHalfAway (ratio);

        if (harmonic >= tuning::lowestHarmonic && harmonic <= tuning::highestHarmonic && std::abs (ratio - harmonic) < tuning::harmonicTolerance * harmonic
            && q.magnitude > tuning::harmonicSourceShare * p.magnitude)
        {
            p.magnitude *= harmonicWeakening (harmonic);
            return true;
        }

        return false;
    }

    // For positive frequencies: ratios well outside every harmonic's tolerance can never
    // match, and passing over them spares a division and a rounding per pair.
    bool mayMatch (const SpectralPeak& p, const SpectralPeak& q) noexcept
    {
        return q.frequency * lowestMatchingRatio <= p.frequency && q.frequency * highestMatchingRatio >= p.frequency;
    }

    // As the picker lists them: finite, positive and in increasing frequency.
    bool positiveAscending (const std::vector<SpectralPeak>& peaks) noexcept
    {
        const auto lower = [] (const SpectralPeak& a, const SpectralPeak& b)
        { return a.frequency < b.frequency; };
        return peaks.empty() || (peaks.front().frequency > 0.0 && std::isfinite (peaks.back().frequency) && std::is_sorted (peaks.begin(), peaks.end(), lower));
    }
} // namespace

void suppressHarmonics (std::vector<SpectralPeak>& peaks) noexcept
{
    // With peaks as the picker lists them, the lower peaks that may match lie in a window
    // that only moves up, and the search starts there and ends with it: the peaks passed
    // over are only those that could never match.
    if (positiveAscending (peaks))
    {
        size_t start = 0;
        for (auto& p : peaks)
        {
            while (peaks[start].frequency * highestMatchingRatio < p.frequency) // stops at p at the latest
                ++start;

            for (size_t i = start; i < peaks.size(); ++i)
            {
                const auto& q = peaks[i];
                if (q.frequency >= tuning::harmonicSearchRatio * p.frequency || ! mayMatch (p, q) || weakenIfHarmonicOf<true> (p, q))
                    break;
            }
        }
        return;
    }

    for (auto& p : peaks)
        for (const auto& q : peaks)
            if (q.frequency >= tuning::harmonicSearchRatio * p.frequency || weakenIfHarmonicOf (p, q))
                break;
}

Folded foldOntoPitchClasses (const std::vector<SpectralPeak>& peaks, double tuningCents, double upperRangeWeight) noexcept
{
    Folded folded;

    for (const auto& peak : peaks)
    {
        const double f = peak.frequency;
        const double m = peak.magnitude;
        const double note = 12.0 * std::log2 (f / tuning::referenceFrequency) + tuning::referenceNote - tuningCents / 100.0;
        const int nearest = analysis::roundHalfAway (note);
        const double offset = note - nearest;

        const double c = std::cos (offset * analysis::pi / 2.0);
        const double own = m * c * c;
        const int pc = analysis::positiveModulo (nearest, numPitchClasses);
        const int neighbour = analysis::positiveModulo (offset > 0.0 ? pc + 1 : pc - 1, numPitchClasses);
        const double weight = f < tuning::upperRangeHz ? 1.0 : upperRangeWeight;

        folded.chroma[pc] += weight * own;
        folded.chroma[neighbour] += weight * (m - own);

        if (f < tuning::bassLimitHz)
        {
            folded.bass[pc] += own;
            folded.bass[neighbour] += m - own;
        }

        folded.weightedCents += m * 100.0 * offset;
        folded.totalMagnitude += m;
    }

    return folded;
}

double followTuning (double tuningCents, const Folded& folded) noexcept
{
    if (! (folded.totalMagnitude > 1e-9))
        return tuningCents;

    const double step = analysis::clampTo (tuning::tuningFollowRate * folded.weightedCents / folded.totalMagnitude, -tuning::maxTuningStepCents, tuning::maxTuningStepCents);
    return analysis::clampTo (tuningCents + step, -tuning::maxTuningCents, tuning::maxTuningCents);
}

void TuningPhase::add (const std::vector<SpectralPeak>& peaks) noexcept
{
    for (const auto& peak : peaks)
    {
        const double turns = 12.0 * std::log2 (peak.frequency / tuning::referenceFrequency);
        re += peak.magnitude * std::cos (2.0 * analysis::pi * turns);
        im += peak.magnitude * std::sin (2.0 * analysis::pi * turns);
    }
}

double TuningPhase::cents (double otherwise) const noexcept
{
    if (re == 0.0 && im == 0.0)
        return otherwise;

    return 100.0 / (2.0 * analysis::pi) * std::atan2 (im, re);
}
} // namespace spectralpeaks
