#pragma once

#include <vector>

// A tempo estimator that always commits: the normalised autocorrelation of the onset
// envelope is averaged over every estimate since the reset, and the lag that best explains
// it together with its double, quadruple and half (favouring tempi near 120 BPM) names the
// tempo at once, with no acceptance threshold and no median.
class RefinedTempo
{
public:
    // The longest lag correlated: four seconds and a little.
    static int maxLagFor (double envelopeRate) noexcept;

    // The mean correlation at a fractional lag, interpolated linearly; 0 past the last lag.
    static double correlationAt (const double* meanCorrelation, int maxLag, double lag) noexcept;

    // The tempo the mean correlation names, or 0 when no lag scores a finite value.
    static double tempoFromCorrelation (const double* meanCorrelation, int maxLag, double envelopeRate) noexcept;

    void prepare (double envelopeRate);
    void reset() noexcept;

    // One estimate from the count most recent envelope values (oldest first; centred in
    // place). False when the envelope is flat or no tempo could be named: the running mean
    // and the tempo stay as they were.
    bool estimate (double* x, int count) noexcept;

    double getBpm() const noexcept { return bpm; }
    int getMaxLag() const noexcept { return maxLag; }
    int getEstimateCount() const noexcept { return estimates; }
    const double* getMeanCorrelation() const noexcept { return mean.data(); }

private:
    double rate = 100.0;
    int maxLag = 403;
    std::vector<double> sum, mean;
    int estimates = 0;
    double bpm = 0.0;
};
