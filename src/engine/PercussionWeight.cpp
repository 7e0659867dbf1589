/*
 * Averages the onset values of each analysis step and lowers a step's weight as that average
 * rises.
 */
#include "engine/PercussionWeight.h"

#include "engine/EngineTuning.h"

void PercussionWeight::reset() noexcept
{
    onsetSum = 0.0;
    onsetsSinceStep = 0;
    onsetMean = 0.0;
    signalSteps = 0;
}

double PercussionWeight::takeStepOnset() noexcept
{
    const double mean = onsetsSinceStep > 0 ? onsetSum / onsetsSinceStep : 0.0;
    onsetSum = 0.0;
    onsetsSinceStep = 0;
    return mean;
}

double PercussionWeight::weigh (double weight, double stepOnset) noexcept
{
    // The mean takes in this step first, so the first step with onsets and signal has a ratio near
    // 1.
    onsetMean += (stepOnset - onsetMean) / (double) ++signalSteps;
    return weight / (1.0 + tuning::refinedPercussionFactor * stepOnset / (onsetMean + 1e-9));
}
