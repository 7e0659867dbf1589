#pragma once

#include <juce_core/juce_core.h>

// Where the sample data of a RIFF/RF64 WAV (its "data" chunk) or an AIFF/AIFC (its "SSND"
// chunk) begins, found by walking the chunks; -1 when it cannot be found. statedSize, when
// given, gets the size the chunk's header states.
juce::int64 findSampleDataStart (juce::InputStream& stream, bool aiff, juce::uint32* statedSize = nullptr);

// A RIFF WAV written to a pipe cannot go back to fill in its sizes and leaves them at
// 0xFFFFFFFF: its samples run to the end of the file.
constexpr juce::uint32 unknownChunkSize = 0xffffffffu;
