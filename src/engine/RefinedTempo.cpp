#include "engine/RefinedTempo.h"

#include "engine/AnalysisMath.h"

#include <algorithm>
#include <cmath>

namespace
{
// Favours tempi near 120 BPM, falling off log-normally.
double tempoPreference (double tempo) noexcept
{
    const double octaves = std::log2 (tempo / 120.0) / 0.55;
    return std::exp (-0.5 * octaves * octaves);
}

constexpr int lagsAtOnce = 8;

// The sums of x[i - lag] * x[i] for lags first..first + 7, each taken over i = lag..count-1
// in index order as a plain sum would; eight at once only so that they run side by side.
void correlateEightLags (const double* x, int count, int first, double* out) noexcept
{
    double sums[lagsAtOnce] {};

    for (int i = first; i < first + lagsAtOnce - 1; ++i)
        for (int j = 0; j <= i - first; ++j)
            sums[j] += x[i - first - j] * x[i];

    double s0 = sums[0], s1 = sums[1], s2 = sums[2], s3 = sums[3], s4 = sums[4], s5 = sums[5], s6 = sums[6], s7 = sums[7];

    for (int i = first + lagsAtOnce - 1; i < count; ++i)
    {
        const double* back = x + i - first;
        const double xi = x[i];
        s0 += back[0] * xi;
        s1 += back[-1] * xi;
        s2 += back[-2] * xi;
        s3 += back[-3] * xi;
        s4 += back[-4] * xi;
        s5 += back[-5] * xi;
        s6 += back[-6] * xi;
        s7 += back[-7] * xi;
    }

    const double result[lagsAtOnce] { s0, s1, s2, s3, s4, s5, s6, s7 };
    std::copy (result, result + lagsAtOnce, out + first);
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
    return (int) std::ceil (4.0 * envelopeRate) + 3;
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
    for (double k = perMinute / 200.0; k <= perMinute / 60.0 + 1e-9; k += 0.25)
    {
        double s = at (k);
        s += 0.5 * at (2.0 * k);
        s += 0.25 * at (4.0 * k);
        s += 1.0 * at (k / 2.0);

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
