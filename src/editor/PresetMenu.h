#pragma once

#include "processor/PresetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace presetMenuIds
{
constexpr int firstFactory = 1; // factory preset at id - 1
constexpr int firstUser = 1000; // listed user preset at id - 1000
constexpr int lastUser = 4999;
constexpr int savePreset = 5000;
constexpr int openFolder = 5001;
} // namespace presetMenuIds

// The preset menu for this store and this listing of user preset files: factory presets,
// then (when there are any) the user's, then "Save preset..." and "Open presets folder".
// Entries whose name is the current preset's are ticked.
juce::PopupMenu buildPresetMenu (const PresetStore& store, const juce::Array<juce::File>& userPresets);

// What choosing menu item `result` does; userPresets is the listing the menu was built from.
void handlePresetMenuResult (int result,
                             PresetStore& store,
                             const juce::Array<juce::File>& userPresets,
                             juce::Component* target,
                             const std::function<void()>& onChanged);

// Lists the user presets, shows the menu next to target without blocking, and handles the
// choice when it closes. onChanged runs after a preset was applied, loaded or saved.
void showPresetMenu (PresetStore& store, juce::Component* target, std::function<void()> onChanged);
