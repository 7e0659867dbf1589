/*
 * Reads the system clock through JUCE; setting that clock moves the result.
 */
#include "processor/WallClock.h"

juce::int64 wallClockMillis()
{
    return juce::Time::currentTimeMillis();
}
