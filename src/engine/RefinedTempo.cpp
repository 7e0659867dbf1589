#include "engine/RefinedTempo.h"

#include "engine/AnalysisMath.h"
#include "engine/EngineTuning.h"

#include <cmath>

namespace
{
// Favours tempi near 120 BPM, falling off log-normally.
double tempoPreference (double tempo) noexcept
{
    const double octaves = std::log2 (tempo / tuning::refinedPreferredBpm) / tuning::refinedPreferenceWidthOctaves;
    return std::exp (-0.5 * octaves * octaves);
}

constexpr int lagsAtOnce = 8;

// The sums of x[i - lag] * x[i] for lags first..first + 7, each taken over i = lag..count-1
// in index order as a plain sum would; eight at once only so that they run side by side.
// Lane k holds lag first + 7 - k, so that each step reads eight neighbouring values.
void correlateEightLags (const double* x, int count, int first, double* out) noexcept
{
    double lanes[lagsAtOnce] {};
    constexpr int last = lagsAtOnce - 1;

    for (int i = first; i < first + last; ++i)
        for (int k = last - (i - first); k < lagsAtOnce; ++k)
            lanes[k] += x[i - first - last + k] * x[i];

    // Named accumulators stay in registers; the compiler may pair neighbouring lanes.
    double l0 = lanes[0], l1 = lanes[1], l2 = lanes[2], l3 = lanes[3], l4 = lanes[4], l5 = lanes[5], l6 = lanes[6], l7 = lanes[7];

    for (int i = first + last; i < count; ++i)
    {
        const double* window = x + i - first - last;
        const double xi = x[i];
        l0 += window[0] * xi;
        l1 += window[1] * xi;
        l2 += window[2] * xi;
        l3 += window[3] * xi;
        l4 += window[4] * xi;
        l5 += window[5] * xi;
        l6 += window[6] * xi;
        l7 += window[7] * xi;
    }

    const double sums[lagsAtOnce] { l0, l1, l2, l3, l4, l5, l6, l7 };
    for (int k = 0; k < lagsAtOnce; ++k)
        out[first + last - k] = sums[k];
}

// r(l) for l = 0..lastLag; 0 for lags the envelope is too short for.
void autocorrelate (const double* x, int count, double energy, int lastLag, double* out) noexcept
{
    int lag = 0;
    for (; lag + lagsAtOnce - 1 <= lastLag && lag + lagsAtOnce - 1 < count; lag += lagsAtOnce)
        correlateEightLags (x, count, lag, out);

    for (; lag <= lastLag; ++lag)
    {
        double product = 0.0;
        for (int i = lag; i < count; ++i)
            product += x[i - lag] * x[i];

        out[lag] = product;
    }

    for (lag = 0; lag <= lastLag; ++lag)
        out[lag] = lag < count ? out[lag] / energy : 0.0;
}
} // namespace

int RefinedTempo::maxLagFor (double envelopeRate) noexcept
{
    return (int) std::ceil (tuning::refinedLagSeconds * envelopeRate) + tuning::refinedExtraLags;
}

double RefinedTempo::correlationAt (const double* meanCorrelation, int maxLag, double lag) noexcept
{
    const double whole = std::floor (lag);
    const int index = (int) whole;

    if (index + 1 > maxLag)
        return 0.0;

    const double fraction = lag - whole;
    return meanCorrelation[index] * (1.0 - fraction) + meanCorrelation[index + 1] * fraction;
}

double RefinedTempo::tempoFromCorrelation (const double* r, int maxLag, double envelopeRate) noexcept
{
    const auto at = [r, maxLag] (double lag)
    { return correlationAt (r, maxLag, lag); };

    const double perMinute = envelopeRate * 60.0;
    double best = -1e18, bestLag = 0.0;
    bool found = false;

    // Lags of 200 down to 60 BPM in quarter steps.
    for (double k = perMinute / tuning::fastestBpm; k <= perMinute / tuning::slowestBpm + 1e-9; k += tuning::refinedLagStep)
    {
        double s = at (k);
        s += tuning::refinedDoubleLagWeight * at (2.0 * k);
        s += tuning::refinedQuadrupleLagWeight * at (4.0 * k);
        s += tuning::refinedHalfLagWeight * at (k / 2.0);

        const double weighted = s * tempoPreference (perMinute / k);
        if (weighted > best)
        {
            best = weighted;
            bestLag = k;
            found = true;
        }
    }

    if (! found)
        return 0.0;

    const double i = analysis::roundHalfEven (bestLag);
    const double den = at (i - 1.0) - 2.0 * at (i) + at (i + 1.0);
    const double delta = std::abs (den) > 1e-12 ? 0.5 * (at (i - 1.0) - at (i + 1.0)) / den : 0.0;

    if (std::abs (i + delta - bestLag) < 1.0)
        bestLag = i + analysis::clampTo (delta, -0.5, 0.5);

    return analysis::roundHalfEven (perMinute / bestLag);
}

void RefinedTempo::prepare (double envelopeRate)
{
    rate = envelopeRate;
    maxLag = maxLagFor (envelopeRate);
    sum.assign ((size_t) maxLag + 1, 0.0);
    mean.assign ((size_t) maxLag + 1, 0.0);
    reset();
}

void RefinedTempo::reset() noexcept
{
    std::fill (sum.begin(), sum.end(), 0.0);
    std::fill (mean.begin(), mean.end(), 0.0);
    estimates = 0;
    bpm = 0.0;
}

bool RefinedTempo::estimate (double* x, int count) noexcept
{
    const double energy = analysis::centre (x, count);
    if (energy < 1e-9)
        return false;

    // The latest correlation goes into mean first, then mean becomes the running mean.
    double* r = mean.data();
    autocorrelate (x, count, energy, maxLag, r);
    ++estimates;

    for (int lag = 0; lag <= maxLag; ++lag)
    {
        sum[(size_t) lag] += r[lag];
        r[lag] = sum[(size_t) lag] / estimates;
    }

    const double tempo = tempoFromCorrelation (r, maxLag, rate);
    if (! (tempo > 0.0))
        return false;

    bpm = tempo;
    return true;
}
