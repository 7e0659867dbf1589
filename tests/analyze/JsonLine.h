#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// One line of the analyser's JSON output, parsed; a line that is not JSON fails the test.
inline juce::var parseJson (const juce::String& line)
{
    juce::var parsed;
    const auto result = juce::JSON::parse (line, parsed);
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage() << " in " << line;
    return parsed;
}
