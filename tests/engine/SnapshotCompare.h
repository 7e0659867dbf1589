/*
 * Gives the tests two checks on KeySnapshot: whether two snapshots hold the same values, with a
 * message that names the first difference found, and whether the float values of one are finite.
 */
#pragma once

#include "engine/KeySnapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

// Field-by-field equality (bit-exact for floats), so padding never matters.
inline ::testing::AssertionResult snapshotsIdentical (const KeySnapshot& a, const KeySnapshot& b)
{
    // Compares bit patterns, not values: 0.0f and -0.0f count as different, while two NaNs with
    // the same bits count as equal, the reverse of what == would give.
    auto sameFloat = [] (float x, float y)
    { return std::memcmp (&x, &y, sizeof (float)) == 0; };

    // A field added to KeySnapshot needs its own test in this function; otherwise two snapshots
    // that differ only there still compare as identical.
    if (a.key != b.key || a.confirmed != b.confirmed || a.keyHint != b.keyHint
        || a.vocalLike != b.vocalLike || a.orbitCount != b.orbitCount)
        return ::testing::AssertionFailure() << "integer or flag fields differ";

    if (! sameFloat (a.score, b.score) || ! sameFloat (a.certainty, b.certainty) || ! sameFloat (a.bpm, b.bpm)
        || ! sameFloat (a.activeSeconds, b.activeSeconds) || ! sameFloat (a.inputLevel, b.inputLevel)
        || ! sameFloat (a.lowEnergyRatio, b.lowEnergyRatio))
        return ::testing::AssertionFailure() << "scalar fields differ";

    for (int i = 0; i < 3; ++i)
        if (a.altKeys[i] != b.altKeys[i] || ! sameFloat (a.altScores[i], b.altScores[i]))
            return ::testing::AssertionFailure() << "alternative " << i << " differs";

    for (int i = 0; i < 12; ++i)
        if (! sameFloat (a.chroma[i], b.chroma[i]))
            return ::testing::AssertionFailure() << "chroma " << i << " differs";

    for (int i = 0; i < 24; ++i)
        if (! sameFloat (a.chordShare[i], b.chordShare[i]))
            return ::testing::AssertionFailure() << "chordShare " << i << " differs";

    // Walks the whole table, not just the first orbitCount entries, so leftovers in unused slots
    // also make two snapshots differ.
    for (int i = 0; i < KeySnapshot::maxOrbitEntries; ++i)
        if (a.orbit[i].key != b.orbit[i].key || ! sameFloat (a.orbit[i].startSeconds, b.orbit[i].startSeconds))
            return ::testing::AssertionFailure() << "orbit entry " << i << " differs";

    return ::testing::AssertionSuccess();
}

inline bool snapshotIsFinite (const KeySnapshot& s)
{
    bool finite = std::isfinite (s.score) && std::isfinite (s.certainty) && std::isfinite (s.bpm)
                  && std::isfinite (s.activeSeconds) && std::isfinite (s.inputLevel) && std::isfinite (s.lowEnergyRatio);
    for (float v : s.chroma)
        finite = finite && std::isfinite (v);
    for (float v : s.chordShare)
        finite = finite && std::isfinite (v);
    for (float v : s.altScores)
        finite = finite && std::isfinite (v);
    return finite;
}
