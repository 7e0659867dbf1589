#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The key the hosted plug-in shows (0..23, or -1 for none), as it saved it in the state
// the host asks it for. The plug-in's saved state sits inside each format's own
// wrapping (VST3: base64 in the host's XML; LV2: a base64 string in Turtle), so it is
// searched for through every layer. Returns -2 when no state of the plug-in is found.
int shownKeyOf (juce::AudioPluginInstance& plugin);
