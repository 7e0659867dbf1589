#include "engine/SpectralPeaks.h"

#include "engine/AnalysisMath.h"
#include "engine/EngineTuning.h"

namespace spectralpeaks
{
namespace
{
    bool isLocalMaximum (const float* s, int j) noexcept
    {
        return s[j] > s[j - 1] && s[j] >= s[j + 1] && s[j] > s[j - 2] && s[j] >= s[j + 2];
    }

    double localMean (const float* s, int j, int kMin, int kMax) noexcept
    {
        const int halfWidth = std::max (tuning::minPeakHalfWidth, j / tuning::peakHalfWidthDivisor);
        const int first = std::max (kMin, j - halfWidth);
        const int last = std::min (kMax, j + halfWidth);

        double sum = 0.0;
        for (int k = first; k <= last; ++k)
            sum += s[k];

        return sum / std::max (1, last - first + 1);
    }

    double harmonicWeakening (int harmonic) noexcept
    {
        return (harmonic == 2 || harmonic == 4) ? tuning::evenHarmonicWeakening : tuning::oddHarmonicWeakening;
    }
} // namespace

void pickPeaks (const float* s, int kMin, int kMax, double binWidth, std::vector<SpectralPeak>& peaks) noexcept
{
    peaks.clear();

    for (int j = kMin + 2; j <= kMax - 2; ++j)
    {
        if (! isLocalMaximum (s, j))
            continue;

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

void suppressHarmonics (std::vector<SpectralPeak>& peaks) noexcept
{
    for (auto& p : peaks)
    {
        for (const auto& q : peaks)
        {
            if (q.frequency >= tuning::harmonicSearchRatio * p.frequency)
                break;

            const double ratio = p.frequency / q.frequency;
            const int harmonic = analysis::roundHalfAway (ratio);

            if (harmonic >= tuning::lowestHarmonic && harmonic <= tuning::highestHarmonic && std::abs (ratio - harmonic) < tuning::harmonicTolerance * harmonic
                && q.magnitude > tuning::harmonicSourceShare * p.magnitude)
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
        const double note = 12.0 * std::log2 (f / tuning::referenceFrequency) + tuning::referenceNote - tuningCents / 100.0;
        const int nearest = analysis::roundHalfAway (note);
        const double offset = note - nearest;

        const double c = std::cos (offset * analysis::pi / 2.0);
        const double own = m * c * c;
        const int pc = analysis::positiveModulo (nearest, numPitchClasses);
        const int neighbour = analysis::positiveModulo (offset > 0.0 ? pc + 1 : pc - 1, numPitchClasses);
        const double weight = f < tuning::upperRangeHz ? 1.0 : tuning::upperRangeWeight;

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
} // namespace spectralpeaks
