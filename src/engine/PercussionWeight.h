#pragma once

#include <cstdint>

// How much less an analysis step counts for the key when it falls on a hit: its onsets over
// their usual level since the reset. A drum hit spreads its energy over the spectrum and
// lends peaks to pitch classes the music does not play.
class PercussionWeight
{
public:
    void reset() noexcept;

    // Every onset value of the refined envelope, as it is produced.
    void addOnset (double value) noexcept
    {
        onsetSum += value;
        ++onsetsSinceStep;
    }

    // Once per analysis step, with or without signal: the mean of the onset values since
    // the last call (0 when there were none), and a fresh start for the next step.
    double takeStepOnset() noexcept;

    // For a step with signal: its onset joins the running mean, and the weight is divided
    // by 1 + factor x the step's onset over that mean.
    double weigh (double weight, double stepOnset) noexcept;

    double getOnsetMean() const noexcept { return onsetMean; }

private:
    double onsetSum = 0.0;
    int onsetsSinceStep = 0;
    double onsetMean = 0.0;
    std::int64_t signalSteps = 0;
};
