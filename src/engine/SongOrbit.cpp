/*
 * Lists the keys a song moves through, each with a start time. The first entry waits for a
 * confirmed main key; later ones come from a short-term leader that differs from the last entry
 * and keeps its lead long enough.
 */
#include "engine/SongOrbit.h"

#include "engine/KeyVocabulary.h"

#include <algorithm>

void SongOrbit::reset() noexcept
{
    std::fill (std::begin (entries), std::end (entries), OrbitEntry {});
    count = 0;
    candidate = -1;
    candidateSeconds = 0.0;
}

void SongOrbit::update (const RankedKeys& shortTerm, int mainKey, bool confirmed, double activeSeconds, double hop) noexcept
{
    int leader = shortTerm.keys[0];
    const double leaderScore = shortTerm.scores[0];

    // A move to the relative key is not a new section.
    if (mainKey >= 0 && leader == relativeKey (mainKey))
        leader = mainKey;

    if (count == 0)
    {
        if (confirmed)
        {
            entries[0] = { 0.0f, mainKey };
            count = 1;
        }
        return;
    }

    // One weak or returning update drops the candidate, so its time must build up without a break;
    // a NaN score counts as weak.
    if (leader == entries[count - 1].key || ! (leaderScore > tuning::newSectionLeadScore))
    {
        candidate = -1;
        candidateSeconds = 0.0;
    }
    else
    {
        followCandidate (leader, activeSeconds, hop);
    }

    // While there is one section only, it shows the current main key.
    if (count == 1)
        entries[0].key = mainKey;
}

void SongOrbit::followCandidate (int key, double activeSeconds, double hop) noexcept
{
    if (key != candidate)
    {
        candidate = key;
        candidateSeconds = 0.0;
        return;
    }

    candidateSeconds += hop;

    if (candidateSeconds >= holdSeconds && count < capacity)
    {
        // The start is dated back to before the candidate appeared: 60 active seconds, 8 held and
        // a lead-in of 2 would give 50.
        entries[count++] = { (float) std::max (activeSeconds - candidateSeconds - leadInSeconds, 0.0), key };
        candidate = -1;
        candidateSeconds = 0.0;
    }
}

void SongOrbit::copyTo (KeySnapshot& snapshot) const noexcept
{
    snapshot.orbitCount = count;
    std::copy (entries, entries + count, snapshot.orbit);
}
