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

namespace
{
// The dialog sits over the middle of the window that holds the target, not beside the
// target itself (a box in the header would push it over the header and the window's edge).
juce::Component* windowAround (juce::Component* target)
{
    if (target == nullptr)
        return nullptr;

    if (auto* editor = target->findParentComponentOfClass<juce::AudioProcessorEditor>())
        return editor;

    return target->getTopLevelComponent();
}

juce::TextButton* buttonWithText (juce::Component& window, const juce::String& text)
{
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;

    return nullptr;
}
} // namespace

std::unique_ptr<juce::AlertWindow> makeSavePresetWindow (const PresetStore& store, juce::Component* target)
{
    auto window = std::make_unique<juce::AlertWindow> ("Save preset",
                                                       "Name for your preset:",
                                                       juce::MessageBoxIconType::NoIcon,
                                                       windowAround (target));

    // A desktop window of its own: it only looks like the editor when given its look and
    // feel, before the field and buttons take their fonts from it.
    if (target != nullptr)
        window->setLookAndFeel (&target->getLookAndFeel());

    window->addTextEditor (nameField, proposedPresetName (store), {}, false);
    auto* field = window->getTextEditor (nameField);
    field->removeColour (juce::TextEditor::outlineColourId); // the theme's, not the combo box's
    field->setExplicitFocusOrder (1); // before the buttons, which have order 1 too
    field->setIndents (10, field->getTopIndent());
    field->setJustification (juce::Justification::centredLeft);
    // The proposed name starts selected; keep it readable on the light theme's pale highlight.
    field->setColour (juce::TextEditor::highlightedTextColourId, field->findColour (juce::TextEditor::textColourId));

    window->addButton ("SAVE", saveResult, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("CANCEL", cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));

    if (auto* save = buttonWithText (*window, "SAVE"))
        save->getProperties().set ("primary", true);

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

    // Typing goes into the name at once (replacing the proposal, which is selected). When
    // the window system focuses the window later, the field is its first focus stop.
    window->getTextEditor (nameField)->grabKeyboardFocus();
}
