#include "editor/SavePresetDialog.h"

#include "processor/PresetFile.h"

namespace
{
constexpr const char* nameField = "name";
constexpr int saveResult = 1;
constexpr int cancelResult = 0;
} // namespace

juce::String proposedPresetName (const PresetStore& store)
{
    return store.currentName == "Default" ? juce::String ("My preset") : store.currentName;
}

std::unique_ptr<juce::AlertWindow> makeSavePresetWindow (const PresetStore& store, juce::Component* associatedComponent)
{
    auto window = std::make_unique<juce::AlertWindow> ("Save preset",
                                                       "Name for your preset:",
                                                       juce::MessageBoxIconType::NoIcon,
                                                       associatedComponent);
    window->addTextEditor (nameField, proposedPresetName (store), {}, false);
    window->addButton ("SAVE", saveResult, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("CANCEL", cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));
    return window;
}

void finishSavePresetDialog (int result,
                             PresetStore& store,
                             const juce::String& typedName,
                             const std::function<void()>& onChanged)
{
    if (result != saveResult)
        return;

    if (saveUserPreset (store, typedName) && onChanged)
        onChanged();
}

void showSavePresetDialog (PresetStore& store, juce::Component* target, std::function<void()> onChanged)
{
    juce::Component::SafePointer<juce::AlertWindow> window (makeSavePresetWindow (store, target).release());

    // The window deletes itself after this callback has run.
    auto onClose = [&store, window, onChanged] (int result)
    {
        if (auto* alert = window.getComponent())
            finishSavePresetDialog (result, store, alert->getTextEditorContents (nameField), onChanged);
    };

    window->enterModalState (true, juce::ModalCallbackFunction::create (std::move (onClose)), true);
}
