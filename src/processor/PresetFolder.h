#pragma once

#include <juce_core/juce_core.h>

// <Documents>/DI-DEDIVI/VYR-KEY/Presets, created (with whatever is missing above it) on every
// call; a failure to create it is left to the file operations that follow.
juce::File presetsFolder();

// True when name, compared as the preset menu and listing do, ends in ".vyrp".
bool isPresetFileName (const juce::String& fileName);

// The user preset files directly inside the presets folder, whatever the case of their
// ".vyrp" extension, ordered by full path ignoring case. Only regular files (links followed)
// are listed: a device or a pipe would be read without end or block the message thread.
juce::Array<juce::File> listUserPresets();
