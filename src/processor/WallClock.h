#pragma once

#include <juce_core/juce_core.h>

// Milliseconds since 1970-01-01 00:00 UTC from the system clock, as stamped into files that
// other programs read.
juce::int64 wallClockMillis();
