#pragma once

#include <juce_core/juce_core.h>

// How many frames a FLAC stream really holds, found without decoding it: the sample number
// and block size in the header of the last frame in the file. JUCE's reader pads whatever
// is missing with silence up to the length STREAMINFO states; this is what the file can
// give. -1 when the file's layout is not the plain one this reads (no "fLaC" at the start,
// no frame header found near the end).
juce::int64 findFlacFramesPresent (juce::InputStream& stream);
