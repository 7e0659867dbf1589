#pragma once

#include "processor/PresetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The name the dialog offers: the current preset's, or "My preset" instead of "Default".
juce::String proposedPresetName (const PresetStore& store);

// The "Save preset" window, not yet shown: a "name" field holding the proposed name, then
// SAVE (result 1) and CANCEL (result 0). It takes the target's look and feel and is centred
// over the editor that holds the target. Needs a display.
std::unique_ptr<juce::AlertWindow> makeSavePresetWindow (const PresetStore& store, juce::Component* target);

// What closing the window with `result` does: SAVE stores the typed name as a user preset and
// runs onChanged when the file was written; anything else does nothing.
void finishSavePresetDialog (int result,
                             PresetStore& store,
                             const juce::String& typedName,
                             const std::function<void()>& onChanged);

// Shows the window without blocking; it deletes itself when dismissed.
void showSavePresetDialog (PresetStore& store, juce::Component* target, std::function<void()> onChanged);
