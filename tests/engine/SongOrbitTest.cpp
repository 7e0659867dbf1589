#include "engine/SongOrbit.h"
#include "engine/KeyVocabulary.h"

#include <gtest/gtest.h>

namespace
{
constexpr double hop = 1024.0 / 12000.0;

// Drives an orbit hop by hop on the activeSeconds clock.
struct OrbitDriver
{
    OrbitDriver() { orbit.reset(); }

    void run (int hops, int shortTermKey, double score, int mainKey, bool confirmed = true)
    {
        RankedKeys ranked;
        ranked.keys[0] = shortTermKey;
        ranked.scores[0] = score;

        for (int i = 0; i < hops; ++i)
        {
            seconds += hop;
            orbit.update (ranked, mainKey, confirmed, seconds, hop);
        }
    }

    // Hops needed for a candidate to open a section: the first only names it.
    static int hopsToOpen() { return 1 + (int) std::ceil (3.0 / hop - 1e-9); }

    SongOrbit orbit;
    double seconds = 0.0;
};
} // namespace

TEST (SongOrbit, OneKeyGivesOneEntryOnceConfirmed)
{
    OrbitDriver d;
    d.run (50, 0, 0.9, 0, false);
    EXPECT_EQ (d.orbit.getCount(), 0);

    d.run (1, 0, 0.9, 0, true);
    ASSERT_EQ (d.orbit.getCount(), 1);
    EXPECT_EQ (d.orbit.getEntry (0).startSeconds, 0.0f);
    EXPECT_EQ (d.orbit.getEntry (0).key, 0);

    d.run (500, 0, 0.9, 0);
    EXPECT_EQ (d.orbit.getCount(), 1);
}

TEST (SongOrbit, FirstSectionFollowsTheMainKey)
{
    OrbitDriver d;
    d.run (1, 0, 0.9, 0);
    d.run (10, 7, 0.5, 7); // the main key moved to G; short term not clear enough
    ASSERT_EQ (d.orbit.getCount(), 1);
    EXPECT_EQ (d.orbit.getEntry (0).key, 7);
}

TEST (SongOrbit, RelativeKeyNeverOpensASection)
{
    OrbitDriver d;
    d.run (1, 0, 0.9, 0);
    d.run (1000, relativeKey (0), 0.95, 0);
    EXPECT_EQ (d.orbit.getCount(), 1);
    EXPECT_EQ (d.orbit.getCandidate(), -1);
}

TEST (SongOrbit, ThreeSecondsOfLeadOpenASectionBackdated)
{
    // Leading for just under 3 s opens nothing.
    OrbitDriver d;
    d.run (1, 0, 0.9, 0);
    d.run (120, 0, 0.9, 0);
    d.run (OrbitDriver::hopsToOpen() - 1, 7, 0.8, 0);
    EXPECT_LT (d.orbit.getCandidateSeconds(), 3.0);
    EXPECT_GE (d.orbit.getCandidateSeconds(), 2.9);
    d.run (1, 0, 0.9, 0);
    EXPECT_EQ (d.orbit.getCount(), 1);
    EXPECT_EQ (d.orbit.getCandidate(), -1);

    // 3 s opens an entry 3.5 s before the candidate first appeared.
    const double firstAppearance = d.seconds + hop;
    d.run (OrbitDriver::hopsToOpen(), 7, 0.8, 0);
    ASSERT_EQ (d.orbit.getCount(), 2);
    EXPECT_NEAR (d.orbit.getEntry (1).startSeconds, firstAppearance - 3.5, 1e-5);
    EXPECT_EQ (d.orbit.getEntry (1).key, 7);
    EXPECT_EQ (d.orbit.getEntry (0).key, 0); // no longer follows the main key

    // Early in the song the start is floored at 0.
    OrbitDriver early;
    early.run (1, 0, 0.9, 0);
    early.run (OrbitDriver::hopsToOpen(), 9, 0.8, 0);
    ASSERT_EQ (early.orbit.getCount(), 2);
    EXPECT_EQ (early.orbit.getEntry (1).startSeconds, 0.0f);
}

TEST (SongOrbit, WeakOrInterruptedLeadRestartsTheCount)
{
    OrbitDriver d;
    d.run (1, 0, 0.9, 0);
    d.run (20, 7, 0.8, 0);
    d.run (1, 7, 0.6, 0); // not above 0.6
    EXPECT_EQ (d.orbit.getCandidate(), -1);
    d.run (20, 7, 0.8, 0);
    d.run (1, 2, 0.8, 0); // another key takes over: it starts its own count
    EXPECT_EQ (d.orbit.getCandidate(), 2);
    EXPECT_EQ (d.orbit.getCandidateSeconds(), 0.0);
    d.run (20, 7, 0.8, 0);
    EXPECT_EQ (d.orbit.getCount(), 1);
}

TEST (SongOrbit, ReturnToAnEarlierKeyOpensAnotherEntry)
{
    OrbitDriver d;
    d.run (1, 9, 0.9, 9);
    d.run (100, 9, 0.9, 9);
    d.run (OrbitDriver::hopsToOpen(), 11, 0.8, 9);
    d.run (OrbitDriver::hopsToOpen(), 9, 0.8, 9);
    ASSERT_EQ (d.orbit.getCount(), 3);
    EXPECT_EQ (d.orbit.getEntry (0).key, 9);
    EXPECT_EQ (d.orbit.getEntry (1).key, 11);
    EXPECT_EQ (d.orbit.getEntry (2).key, 9);
    EXPECT_LT (d.orbit.getEntry (1).startSeconds, d.orbit.getEntry (2).startSeconds);
}

TEST (SongOrbit, TableHoldsAtMost48Entries)
{
    OrbitDriver d;
    d.run (1, 0, 0.9, 0);
    for (int i = 0; i < 100; ++i)
        d.run (OrbitDriver::hopsToOpen(), (i % 2 == 0) ? 2 : 4, 0.8, 0);

    EXPECT_EQ (d.orbit.getCount(), 48);
    KeySnapshot snapshot;
    d.orbit.copyTo (snapshot);
    EXPECT_EQ (snapshot.orbitCount, 48);
    EXPECT_EQ (snapshot.orbit[47].key, d.orbit.getEntry (47).key);
    EXPECT_GT (d.orbit.getCandidateSeconds(), 3.0); // the candidate keeps accumulating
}
