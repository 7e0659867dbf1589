#include "engine/SpectralPeaks.h"

#include "engine/AnalysisMath.h"

#include <cstdint>

namespace spectralpeaks
{
namespace
{
    bool isLocalMaximum (const float* s, int j) noexcept
    {
        return s[j] > s[j - 1] && s[j] >= s[j + 1] && s[j] > s[j - 2] && s[j] >= s[j + 2];
    }

    double directMean (const float* s, int first, int last) noexcept
    {
        double sum = 0.0;
        for (int k = first; k <= last; ++k)
            sum += s[k];

        return sum / std::max (1, last - first + 1);
    }

    // The local mean of every candidate, kept as a sliding window sum in fixed point so that
    // each bin is added and removed once instead of summed for every maximum around it.
    // Values 0 or in [2^-14, 128) are whole multiples of 2^-37 below 2^44: their fixed-point
    // sums are exact, and so is the bin-by-bin double sum of any window of them (at most 341
    // bins, under 2^16), so both give the same bits. A window holding any other value is
    // summed bin by bin as before.
    class LocalMean
    {
    public:
        LocalMean (const float* spectrum, int lowestBin, int highestBin) noexcept
            : s (spectrum)
            , kMin (lowestBin)
            , kMax (highestBin)
            , first (lowestBin)
            , end (lowestBin)
        {
        }

        double at (int j) noexcept
        {
            const int halfWidth = std::max (4, j / 24);
            const int newFirst = std::max (kMin, j - halfWidth);
            const int newEnd = std::min (kMax, j + halfWidth) + 1;

            for (; end < newEnd; ++end)
                add (s[end], +1);

            for (; first < newFirst; ++first)
                add (s[first], -1);

            if (inexactBins > 0)
                return directMean (s, newFirst, newEnd - 1);

            return (double) fixedSum * 0x1p-37 / std::max (1, newEnd - newFirst);
        }

    private:
        void add (float v, int sign) noexcept
        {
            if (v == 0.0f || (v >= 0x1p-14f && v < 128.0f))
                fixedSum += sign * (std::int64_t) ((double) v * 0x1p37);
            else
                inexactBins += sign;
        }

        const float* s;
        int kMin, kMax, first, end;
        std::int64_t fixedSum = 0;
        int inexactBins = 0;
    };

    double harmonicWeakening (int harmonic) noexcept
    {
        return (harmonic == 2 || harmonic == 4) ? 0.6 : 0.25;
    }
} // namespace

void pickPeaks (const float* s, int kMin, int kMax, double binWidth, std::vector<SpectralPeak>& peaks) noexcept
{
    peaks.clear();
    LocalMean localMean (s, kMin, kMax);

    for (int j = kMin + 2; j <= kMax - 2; ++j)
    {
        if (! isLocalMaximum (s, j))
            continue;

        const double mean = localMean.at (j);

        if (mean * (double) 1.35f + (double) 0.02f > (double) s[j])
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

void suppressHarmonics (std::vector<SpectralPeak>& peaks) noexcept
{
    for (auto& p : peaks)
    {
        for (const auto& q : peaks)
        {
            if (q.frequency >= 0.9 * p.frequency)
                break;

            const double ratio = p.frequency / q.frequency;
            const int harmonic = analysis::roundHalfAway (ratio);

            if (harmonic >= 2 && harmonic <= 6 && std::abs (ratio - harmonic) < 0.018 * harmonic
                && q.magnitude > 0.35 * p.magnitude)
            {
                p.magnitude *= harmonicWeakening (harmonic);
                break;
            }
        }
    }
}

Folded foldOntoPitchClasses (const std::vector<SpectralPeak>& peaks, double tuningCents) noexcept
{
    Folded folded;

    for (const auto& peak : peaks)
    {
        const double f = peak.frequency;
        const double m = peak.magnitude;
        const double note = 12.0 * std::log2 (f / 440.0) + 69.0 - tuningCents / 100.0;
        const int nearest = analysis::roundHalfAway (note);
        const double offset = note - nearest;

        const double c = std::cos (offset * analysis::pi / 2.0);
        const double own = m * c * c;
        const int pc = analysis::positiveModulo (nearest, 12);
        const int neighbour = analysis::positiveModulo (offset > 0.0 ? pc + 1 : pc - 1, 12);
        const double weight = f < 1200.0 ? 1.0 : 0.55;

        folded.chroma[pc] += weight * own;
        folded.chroma[neighbour] += weight * (m - own);

        if (f < 220.0)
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

    const double step = analysis::clampTo (0.05 * folded.weightedCents / folded.totalMagnitude, -2.0, 2.0);
    return analysis::clampTo (tuningCents + step, -50.0, 50.0);
}
} // namespace spectralpeaks
