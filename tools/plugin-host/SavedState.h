#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The plug-in's own saved state ("VYRKEY": its parameters, preset name and last
// result) inside the state the host asks it for. It sits inside each format's wrapping
// (VST3: base64 in the host's XML; LV2: a base64 string in Turtle), so it is searched
// for through every layer. nullptr when none is found.
std::unique_ptr<juce::XmlElement> savedStateOf (juce::AudioPluginInstance& plugin);

// The same search in bytes a host saved (a session file, an LV2 state.ttl).
std::unique_ptr<juce::XmlElement> savedStateIn (const juce::MemoryBlock& bytes);

// The key the hosted plug-in shows (0..23, or -1 for none), as it saved it; -2 when no
// state of the plug-in is found.
int shownKeyOf (juce::AudioPluginInstance& plugin);

// The plain value the plug-in saved for one of its parameters; NaN when not found.
float savedParameterValue (const juce::XmlElement& state, const juce::String& parameterId);
