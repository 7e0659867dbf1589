#include "engine/PercussionWeight.h"

#include <gtest/gtest.h>

namespace
{
// One analysis step: its onset values, then the step itself with or without signal.
double step (PercussionWeight& p, std::initializer_list<double> onsets, double weight, bool hasSignal = true)
{
    for (double onset : onsets)
        p.addOnset (onset);

    const double stepOnset = p.takeStepOnset();
    return hasSignal ? p.weigh (weight, stepOnset) : weight;
}
} // namespace

TEST (PercussionWeight, AStepThreeTimesTheMeanOnsetWeighsATenth)
{
    PercussionWeight p;
    p.reset();

    // Three steps at mean onset 1 (the first weighs 1 / (1 + 3 x 1 / 1) like any step at the mean).
    EXPECT_NEAR (step (p, { 0.5, 1.5 }, 2.0), 0.5, 1e-9);
    EXPECT_NEAR (step (p, { 1.0 }, 2.0), 0.5, 1e-9);
    EXPECT_NEAR (step (p, { 2.0, 0.0, 1.0 }, 2.0), 0.5, 1e-9);
    EXPECT_NEAR (p.getOnsetMean(), 1.0, 1e-12);

    // A silent step's onsets are dropped with it and leave the mean alone.
    EXPECT_EQ (step (p, { 50.0 }, 2.0, false), 2.0);
    EXPECT_NEAR (p.getOnsetMean(), 1.0, 1e-12);

    // Onsets of 9 take the mean to (1 + 1 + 1 + 9) / 4 = 3: three times the mean, 1 + 3 x 3 = 10.
    EXPECT_NEAR (step (p, { 8.0, 10.0 }, 2.0), 0.2, 1e-9);
    EXPECT_NEAR (p.getOnsetMean(), 3.0, 1e-12);

    // No onset at all in a step: full weight, and the mean takes the zero.
    EXPECT_EQ (step (p, {}, 2.0), 2.0);
    EXPECT_NEAR (p.getOnsetMean(), 2.4, 1e-12);

    p.reset();
    EXPECT_EQ (p.getOnsetMean(), 0.0);
    EXPECT_NEAR (step (p, { 4.0 }, 1.0), 0.25, 1e-9);
}
