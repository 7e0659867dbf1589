#pragma once

#include "engine/EngineTuning.h"
#include "engine/KeyScorer.h"
#include "engine/KeySnapshot.h"

// The song's key sections: the first opens at 0 once the main key is confirmed; later
// ones open when another key leads the short-term evidence clearly for 3 s of signal.
class SongOrbit
{
public:
    static constexpr int capacity = KeySnapshot::maxOrbitEntries;
    static constexpr double holdSeconds = tuning::sectionHoldSeconds;
    static constexpr double leadInSeconds = tuning::sectionLeadInSeconds;

    void reset() noexcept;

    // One step with signal. shortTerm ranks the short-term evidence; mainKey and
    // confirmed are this step's main result.
    void update (const RankedKeys& shortTerm, int mainKey, bool confirmed, double activeSeconds, double hop) noexcept;

    // Copies the valid entries into a snapshot.
    void copyTo (KeySnapshot& snapshot) const noexcept;

    int getCount() const noexcept { return count; }
    const OrbitEntry& getEntry (int index) const noexcept { return entries[index]; }
    int getCandidate() const noexcept { return candidate; }
    double getCandidateSeconds() const noexcept { return candidateSeconds; }

private:
    void followCandidate (int key, double activeSeconds, double hop) noexcept;

    OrbitEntry entries[capacity] {};
    int count = 0;
    int candidate = -1;
    double candidateSeconds = 0.0;
};
