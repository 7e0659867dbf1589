#pragma once

#include "engine/EngineTuning.h"
#include "engine/KeyIndex.h"

#include <cmath>

// The values an analysis can give. A stored result outside them was edited or damaged, and
// is not used.
namespace resultranges
{
inline bool isKey (int key)
{
    return key >= -1 && key < numKeys; // -1: no key
}

// No tempo, or one in the range the engine tracks, with room for its rounding.
inline bool isTempo (double bpm)
{
    return bpm == 0.0 || (bpm >= tuning::slowestBpm / 2.0 && bpm <= tuning::fastestBpm * 2.0);
}

inline bool isShare (double value)
{
    return std::isfinite (value) && value >= 0.0 && value <= 1.0;
}

inline bool isSeconds (double value)
{
    return std::isfinite (value) && value >= 0.0;
}
} // namespace resultranges
