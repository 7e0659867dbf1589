/*
 * Turns a stretch of onset envelope into a tempo by correlating it with delayed copies of itself.
 * Each estimate adds its correlation to a sum, and the tempo is read from the mean, so each new
 * stretch sways it less. prepare must come before estimate, which fills maxLag + 1 values through
 * a raw pointer.
 */
#include "engine/RefinedTempo.h"

#include "engine/AnalysisMath.h"
#include "engine/EngineTuning.h"
#include "engine/LaggedProducts.h"

#include <cmath>

namespace
{
// Favours tempi near 120 BPM, falling off log-normally.
double tempoPreference (double tempo) noexcept
{
    const double octaves = std::log2 (tempo / tuning::refinedPreferredBpm) / tuning::refinedPreferenceWidthOctaves;
    // One width above or below the preferred tempo the weight is exp(-0.5), about 0.61.
    return std::exp (-0.5 * octaves * octaves);
}

// r(l) for l = 0..lastLag; 0 for lags the envelope is too short for.
void autocorrelate (const double* x, int count, double energy, int lastLag, double* out) noexcept
{
    sumLaggedProducts (x, count, 0, lastLag, out);

    for (int lag = 0; lag <= lastLag; ++lag)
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

    // Interpolation also reads index + 1, so a lag of exactly maxLag already gives 0.
    if (index + 1 > maxLag)
        return 0.0;

    const double fraction = lag - whole;
    return meanCorrelation[index] * (1.0 - fraction) + meanCorrelation[index + 1] * fraction;
}

double RefinedTempo::tempoFromCorrelation (const double* r, int maxLag, double envelopeRate) noexcept
{
    const auto at = [r, maxLag] (double lag)
    { return correlationAt (r, maxLag, lag); };

    // Dividing this by a tempo gives a lag, and by a lag a tempo: at 100 values a second, 120 BPM
    // is lag 50.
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
        // A NaN score fails this test and cannot win; on a tie the shorter lag stays.
        if (weighted > best)
        {
            best = weighted;
            bestLag = k;
            found = true;
        }
    }

    if (! found)
        return 0.0;

    // A parabola through three whole lags places the peak between them: values 0.6, 0.8 and 0.7
    // give den -0.3 and delta 0.17, towards the larger neighbour.
    const double i = analysis::roundHalfEven (bestLag);
    const double den = at (i - 1.0) - 2.0 * at (i) + at (i + 1.0);
    const double delta = std::abs (den) > 1e-12 ? 0.5 * (at (i - 1.0) - at (i + 1.0)) / den : 0.0;

    // A vertex a whole lag or more from the winner is ignored and the winning lag stands.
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
    // Leaves before the division by energy, with the sum and the count untouched.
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
