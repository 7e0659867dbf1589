#include "editor/SavePresetDialog.h"
#include "processor/PresetFolder.h"

#include "ScopedTempHome.h"
#include "StateTestSupport.h"

#include <gtest/gtest.h>

namespace
{
template <typename ComponentType>
std::vector<ComponentType*> childrenOfType (juce::Component& parent)
{
    std::vector<ComponentType*> found;
    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<ComponentType*> (child))
            found.push_back (typed);
    return found;
}

class SavePresetDialogTest : public testing::Test
{
protected:
    void closeWith (int result, const juce::String& typed)
    {
        finishSavePresetDialog (result, store, typed, [this]
                                { ++changes; });
    }

    ScopedTempHome home;
    KeyProcessor processor;
    PresetStore& store = processor.presets;
    int changes = 0;
};
} // namespace

// An AlertWindow measures itself against the screen, so this one needs a display (Xvfb will do).
TEST_F (SavePresetDialogTest, WindowAsTheUserSeesIt)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    store.applyFactory (2);
    auto window = makeSavePresetWindow (store, nullptr);
    EXPECT_EQ (window->getName(), "Save preset");
    EXPECT_EQ (window->getDescription(), "Save preset. Name for your preset:");

    auto* editor = window->getTextEditor ("name");
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "Acapella");
    EXPECT_EQ (editor->getPasswordCharacter(), (juce::juce_wchar) 0);

    const auto buttons = childrenOfType<juce::TextButton> (*window);
    ASSERT_EQ (buttons.size(), 2u);
    std::vector<std::pair<juce::String, int>> seen;
    for (auto* b : buttons)
        seen.emplace_back (b->getButtonText(), b->getCommandID());
    std::sort (seen.begin(), seen.end());
    EXPECT_EQ (seen, (std::vector<std::pair<juce::String, int>> { { "CANCEL", 0 }, { "SAVE", 1 } }));

    for (auto* b : buttons)
        EXPECT_TRUE (b->isRegisteredForShortcut (juce::KeyPress (b->getCommandID() == 1 ? juce::KeyPress::returnKey
                                                                                        : juce::KeyPress::escapeKey)));
}

TEST_F (SavePresetDialogTest, ProposesTheCurrentNameExceptDefault)
{
    EXPECT_EQ (proposedPresetName (store), "My preset");
    store.applyFactory (1);
    EXPECT_EQ (proposedPresetName (store), "Instrumental");

    closeWith (1, "  Lead  ");
    EXPECT_EQ (proposedPresetName (store), "Lead");
}

TEST_F (SavePresetDialogTest, SaveWritesTheFileAndNotifies)
{
    setPlain (processor, "source", 2.0f);
    closeWith (1, "Lead");
    EXPECT_EQ (store.currentName, "Lead");
    EXPECT_EQ (changes, 1);
    ASSERT_EQ (listUserPresets().size(), 1);
    EXPECT_EQ (listUserPresets()[0].getFileName(), "Lead.vyrp");
}

TEST_F (SavePresetDialogTest, CancelEmptyNameAndFailedWriteDoNothing)
{
    closeWith (0, "Lead");
    closeWith (2, "Lead");
    closeWith (1, " ?? ");
    EXPECT_TRUE (listUserPresets().isEmpty());

    blockWithPlainFile (presetsFolder().getChildFile ("Lead.vyrp").getChildFile ("x"));
    closeWith (1, "Lead");

    EXPECT_EQ (store.currentName, "Default");
    EXPECT_EQ (changes, 0);
}

// The dialog as shown: SAVE writes what was typed and CANCEL nothing; each window deletes
// itself once its callback has run. Needs a display; runs the message loop once.
TEST_F (SavePresetDialogTest, ShownDialogSavesOrCancelsOnDisplay)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    using Safe = juce::Component::SafePointer<juce::AlertWindow>;
    const auto showAndType = [this] (const juce::String& typed)
    {
        showSavePresetDialog (store, nullptr, [this]
                              { ++changes; });
        auto* window = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        EXPECT_NE (window, nullptr);
        if (window != nullptr)
            window->getTextEditor ("name")->setText (typed, false);
        return Safe (window);
    };

    auto saved = showAndType ("Shown");
    ASSERT_NE (saved.getComponent(), nullptr);
    saved->exitModalState (1);

    auto cancelled = showAndType ("Cancelled");
    ASSERT_NE (cancelled.getComponent(), nullptr);
    cancelled->exitModalState (0);

    // Until both windows are gone, with a bound in case they never go.
    int ticks = 0;
    std::function<void()> poll = [&]
    {
        if ((saved == nullptr && cancelled == nullptr) || ++ticks > 250)
            juce::MessageManager::getInstance()->stopDispatchLoop();
        else
            juce::Timer::callAfterDelay (20, poll);
    };
    juce::Timer::callAfterDelay (20, poll);
    juce::MessageManager::getInstance()->runDispatchLoop();

    EXPECT_EQ (saved.getComponent(), nullptr);
    EXPECT_EQ (cancelled.getComponent(), nullptr);
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (store.currentName, "Shown");
    ASSERT_EQ (listUserPresets().size(), 1);
    EXPECT_EQ (listUserPresets()[0].getFileName(), "Shown.vyrp");
}
