#pragma once

#include "processor/PresetStore.h"

#include <juce_core/juce_core.h>

// A user preset is a small XML file named after the preset:
//   <VYRPRESET product="VYR-KEY"><P id="source" v="1.0"/><P id="listen" v="1.0"/></VYRPRESET>

// Applies the parameters the file lists (others keep their values) and names the current
// preset after the file. False, changing nothing, when the file cannot be read or is not a
// preset.
bool loadUserPreset (PresetStore& store, const juce::File& file);

// The file a typed preset name is saved to, or an empty File when nothing is left of the
// name once trimmed and stripped of characters that cannot appear in a file name. The name
// keeps at most 128 characters and 237 bytes of UTF-8, so that the temporary file written
// beside it still has a legal name.
juce::File userPresetFileFor (const juce::String& typedName);

// Writes every parameter's plain value to the preset file of typedName, replacing an older
// one in one step; on success the preset becomes the current one. False when the name is
// empty after cleaning or the write fails.
bool saveUserPreset (PresetStore& store, const juce::String& typedName);
