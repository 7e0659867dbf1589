#include "EngineHarness.h"
#include "KeyEngineTestAccess.h"
#include "TestSignals.h"

#include "engine/KeyVocabulary.h"

#include <gtest/gtest.h>

TEST (KeyEstimation, HeldCMajorTriadIsCMajor)
{
    EngineHarness h (48000.0);
    h.feed (testsignals::chord ({ 48, 60, 64, 67, 72 }, 48000.0, 12.0));

    bool sawHint = false;
    for (const auto& step : h.steps)
    {
        if (step.activeSeconds < 5.0f)
        {
            ASSERT_FALSE (step.confirmed) << step.activeSeconds;
        }

        if (step.keyHint >= 0)
        {
            ASSERT_EQ (step.keyHint, 0);
            ASSERT_GE (step.activeSeconds, 2.5f);
            sawHint = true;
        }
    }

    EXPECT_TRUE (sawHint);
    EXPECT_EQ (h.last().key, 0);
    EXPECT_TRUE (h.last().confirmed);
    EXPECT_EQ (h.last().keyHint, 0);
    EXPECT_NEAR (h.last().chordShare[0], 1.0f, 1e-6);
}
