#include "editor/SavePresetDialog.h"
#include "processor/PresetFolder.h"

#include "MessagePump.h"
#include "ScopedTempHome.h"
#include "StateTestSupport.h"
#include "kit/KitGraphics.h"
#include "kit/LookAndFeel.h"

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
// itself once its callback has run. Needs a display.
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

    // Until both windows are gone, with a bound in case they never go. (The message loop's
    // own run would end with a quit message, after which JUCE drops every posted message.)
    testpump::pumpUntil ([&]
                         { return saved == nullptr && cancelled == nullptr; },
                         5000);

    EXPECT_EQ (saved.getComponent(), nullptr);
    EXPECT_EQ (cancelled.getComponent(), nullptr);
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (store.currentName, "Shown");
    ASSERT_EQ (listUserPresets().size(), 1);
    EXPECT_EQ (listUserPresets()[0].getFileName(), "Shown.vyrp");
}

namespace
{
// A window of the kit's look on the desktop, with a preset box where the editor has one.
struct KitWindow
{
    KitWindow()
    {
        vyr::applyThemeColours (lookAndFeel);
        window.setLookAndFeel (&lookAndFeel);
        window.setBounds (60, 40, 1100, 700);
        window.addChildComponent (box);
        box.setBounds (788, 24, 170, 32);
        box.setVisible (true);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~KitWindow() { window.setLookAndFeel (nullptr); }

    vyr::vyr_default::LookAndFeel lookAndFeel;
    juce::Component window;
    juce::Component box;
};

using SafeDialog = juce::Component::SafePointer<juce::AlertWindow>;

bool nameFieldFocused (SafeDialog& dialog)
{
    const bool focused = testpump::pumpUntil ([&dialog]
                                              { return dialog->getTextEditor ("name")->hasKeyboardFocus (false); });
    testpump::pumpFor (200); // what was queued when it opened comes before the first key
    return focused;
}

// Types into the window as its keyboard would, ends with one key, and tells whether the
// window then went away.
bool typeThenPress (SafeDialog& dialog, const juce::String& text, int keyCode)
{
    for (auto character : text)
        dialog->getPeer()->handleKeyPress (juce::KeyPress ((int) character, {}, character));

    dialog->getPeer()->handleKeyPress (juce::KeyPress (keyCode));
    return testpump::pumpUntil ([&dialog]
                                { return dialog == nullptr; });
}
} // namespace

// The dialog as a user meets it: in the window's colours and fonts, over the middle of the
// window (not hanging off its right edge beside the preset box), and typing goes straight
// into the name, replacing the proposal; Return saves, Escape cancels. Needs a display.
TEST_F (SavePresetDialogTest, LooksLikeTheKitAndTakesTypingOnDisplay)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    KitWindow host;
    const auto open = [&]
    {
        showSavePresetDialog (store, &host.box, [this]
                              { ++changes; });
        auto* dialog = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        EXPECT_NE (dialog, nullptr);
        return SafeDialog (dialog);
    };

    auto dialog = open();
    ASSERT_NE (dialog.getComponent(), nullptr);
    auto* field = dialog->getTextEditor ("name");
    EXPECT_TRUE (nameFieldFocused (dialog));

    // The window system places a new window in its own time: under load its position can
    // still read as the frame's origin for a moment.
    const auto centredOverTheWindow = [&]
    {
        const auto offset = dialog->getScreenBounds().getCentre() - host.window.getScreenBounds().getCentre();
        return std::abs (offset.x) <= 2 && std::abs (offset.y) <= 2;
    };
    testpump::pumpUntil (centredOverTheWindow);

    const auto centre = dialog->getScreenBounds().getCentre();
    const auto windowArea = host.window.getScreenBounds();
    EXPECT_NEAR (centre.x, windowArea.getCentreX(), 2);
    EXPECT_NEAR (centre.y, windowArea.getCentreY(), 2);
    EXPECT_TRUE (windowArea.contains (dialog->getScreenBounds()));

    // The dark theme's dialog colours and the kit's fonts.
    const auto picture = dialog->createComponentSnapshot (dialog->getLocalBounds(), true, 1.0f);
    const int middle = dialog->getHeight() / 2;
    EXPECT_EQ (picture.getPixelAt (6, middle).getARGB(), 0xff0b1018u);
    EXPECT_EQ (picture.getPixelAt (0, middle).withAlpha ((juce::uint8) 0xff), host.lookAndFeel.findColour (juce::AlertWindow::outlineColourId)) << "the accent outline";
    EXPECT_EQ (field->getFont().getTypefacePtr(), vyr::makeFont (14.0f, vyr::regular).getTypefacePtr());
    EXPECT_EQ (dialog->getLookAndFeel().getAlertWindowTitleFont().getTypefacePtr(), vyr::makeFont (17.0f, vyr::bold).getTypefacePtr());

    EXPECT_TRUE (typeThenPress (dialog, "Lead", juce::KeyPress::returnKey));
    EXPECT_EQ (store.currentName, "Lead");
    EXPECT_EQ (changes, 1);

    auto cancelled = open();
    ASSERT_NE (cancelled.getComponent(), nullptr);
    EXPECT_TRUE (nameFieldFocused (cancelled));
    EXPECT_TRUE (typeThenPress (cancelled, "Other", juce::KeyPress::escapeKey));
    EXPECT_EQ (store.currentName, "Lead");
    EXPECT_EQ (changes, 1);
    ASSERT_EQ (listUserPresets().size(), 1);
    EXPECT_EQ (listUserPresets()[0].getFileName(), "Lead.vyrp");
}
