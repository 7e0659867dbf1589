#pragma once

#include <juce_core/juce_core.h>

// Where the sample data of a RIFF/RF64 WAV (its "data" chunk) or an AIFF/AIFC (its "SSND"
// chunk) begins, found by walking the chunks; -1 when it cannot be found.
juce::int64 findSampleDataStart (juce::InputStream& stream, bool aiff);
