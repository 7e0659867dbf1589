/*
 * Builds the preset popup and carries out the choice made in it. Item ids are the only link
 * between the two halves: building encodes a list position as an id, and handlePresetMenuResult
 * turns it back by range. Both must therefore use the same listing, which showPresetMenu fetches
 * once and keeps until the menu closes.
 */
#include "editor/PresetMenu.h"

#include "editor/SavePresetDialog.h"
#include "processor/PresetFile.h"
#include "processor/PresetFolder.h"

namespace
{
// 4999 - 1000 + 1, so 4000 entries.
constexpr int maxUserItems = presetMenuIds::lastUser - presetMenuIds::firstUser + 1;

void addFactorySection (juce::PopupMenu& menu, const PresetStore& store)
{
    menu.addSectionHeader ("FACTORY");

    for (size_t index = 0; index < store.factoryPresets.size(); ++index)
    {
        const auto& name = store.factoryPresets[index].name;
        // The tick goes by name alone, so a factory and a user preset with the same name are both
        // ticked.
        menu.addItem (presetMenuIds::firstFactory + (int) index, name, true, name == store.currentName);
    }
}

void addUserSection (juce::PopupMenu& menu, const PresetStore& store, const juce::Array<juce::File>& userPresets)
{
    if (userPresets.isEmpty())
        return;

    menu.addSectionHeader ("MY PRESETS");

    // Beyond this many files the ids would run into the commands below.
    const int count = juce::jmin (userPresets.size(), maxUserItems);
    for (int position = 0; position < count; ++position)
    {
        const auto name = userPresets.getReference (position).getFileNameWithoutExtension();
        // The id must follow the position in the full listing: the file at position 3 gets 1003,
        // which is later read back as userPresets[3].
        menu.addItem (presetMenuIds::firstUser + position, name, true, name == store.currentName);
    }
}

void openPresetsFolder()
{
    const auto folder = presetsFolder();
    // An empty path or a folder that does not exist yet makes the command do nothing.
    if (folder.getFullPathName().isNotEmpty() && folder.isDirectory())
        folder.startAsProcess();
}

void notify (const std::function<void()>& onChanged)
{
    if (onChanged)
        onChanged();
}
} // namespace

juce::PopupMenu buildPresetMenu (const PresetStore& store, const juce::Array<juce::File>& userPresets)
{
    juce::PopupMenu menu;
    addFactorySection (menu, store);
    addUserSection (menu, store, userPresets);
    menu.addSeparator();
    menu.addItem (presetMenuIds::savePreset, "Save preset...");
    menu.addItem (presetMenuIds::openFolder, "Open presets folder");
    return menu;
}

// Closing the menu without a choice gives 0, which matches no branch, so nothing changes and
// onChanged does not run.
void handlePresetMenuResult (int result,
                             PresetStore& store,
                             const juce::Array<juce::File>& userPresets,
                             juce::Component* target,
                             const std::function<void()>& onChanged)
{
    if (result >= presetMenuIds::firstFactory && result < presetMenuIds::firstUser)
    {
        store.applyFactory (result - presetMenuIds::firstFactory);
        notify (onChanged);
    }
    else if (result >= presetMenuIds::firstUser && result <= presetMenuIds::lastUser)
    {
        // A position beyond the listing gives an empty File, which loads nothing.
        loadUserPreset (store, userPresets[result - presetMenuIds::firstUser]);
        notify (onChanged);
    }
    else if (result == presetMenuIds::savePreset)
    {
        // Saving finishes later, so onChanged is handed to the dialog, which runs it only after a
        // successful save.
        showSavePresetDialog (store, target, onChanged);
    }
    else if (result == presetMenuIds::openFolder)
    {
        openPresetsFolder();
    }
}

void showPresetMenu (PresetStore& store, juce::Component* target, std::function<void()> onChanged)
{
    const auto userPresets = listUserPresets();
    auto options = juce::PopupMenu::Options();
    if (target != nullptr)
        options = options.withTargetComponent (target);

    // The target may be deleted while the menu is open; the handler then receives null instead of
    // a dangling pointer.
    juce::Component::SafePointer<juce::Component> safeTarget (target);
    auto menu = buildPresetMenu (store, userPresets);

    // A menu draws with the default look and feel unless told otherwise; use the window's.
    if (target != nullptr)
        menu.setLookAndFeel (&target->getLookAndFeel());

    // This returns at once. The listing is copied into the callback, so files added or removed
    // meanwhile cannot shift the ids, but the store is held by reference and must outlive the open
    // menu.
    menu.showMenuAsync (options, [&store, userPresets, safeTarget, onChanged] (int result)
                        { handlePresetMenuResult (result, store, userPresets, safeTarget.getComponent(), onChanged); });
}
