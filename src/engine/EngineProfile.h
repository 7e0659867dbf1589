#pragma once

// Which rules the analysis follows. Classic is the engine as first built; refined drops the
// key-hint bonus, ignores chord evidence while the source is a voice, takes the tuning from
// the mean phase of the peaks, leaves the treble out of the chroma, weighs steps on hits
// less, mixes less bass into the key decision, and estimates the tempo on normalised onsets
// with an estimator that always commits.
enum class EngineProfile : int
{
    classic = 0,
    refined = 1
};

inline const char* profileName (EngineProfile profile) noexcept
{
    return profile == EngineProfile::refined ? "refined" : "classic";
}
