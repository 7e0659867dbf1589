/*
 * Builds real editors on a processor in a temporary home and checks two things that outlast a
 * single call: the window width kept on disk between editors, and the background that has to be
 * redone when the global theme flag changes.
 */
#include "editor/KeyEditor.h"
#include "ScopedTempHome.h"
#include "base/SettingsFolder.h"
#include "kit/KitGraphics.h"
#include "kit/ThemeToggle.h"
#include "processor/KeyProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Returns the first direct child of the given type, or null; it does not search deeper levels.
template <typename ComponentType>
ComponentType* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<ComponentType*> (child))
            return found;
    return nullptr;
}

struct EditorFixture : public ::testing::Test
{
    ScopedTempHome home;
    KeyProcessor processor;
};
} // namespace

TEST_F (EditorFixture, ClosingRightAfterAResizeStillSavesTheWidth)
{
    const auto sizeFile = vyr::settingsFolder().getChildFile ("window_VYR-KEY.txt");

    {
        // The scope destroys the editor right after the resize, which is when the width must be
        // written at the latest.
        KeyEditor editor (processor);
        EXPECT_FALSE (sizeFile.exists()); // opening alone writes nothing
        editor.setSize (900, 573);
    }

    EXPECT_EQ (sizeFile.loadFileAsString(), "900");

    KeyEditor reopened (processor);
    EXPECT_EQ (reopened.getWidth(), 900);
    // Only the width is stored; the height follows from the 1100 x 700 design, 900 x 700 / 1100 =
    // 572.7, rounded to 573.
    EXPECT_EQ (reopened.getHeight(), 573);
}

TEST_F (EditorFixture, ThemeChangeRepaintsTheSkyInTheOtherColours)
{
    // The theme flag is global, so its value is kept and put back at the end for the tests that
    // follow.
    const bool wasLight = vyr::lightTheme.load();
    vyr::lightTheme.store (false);

    KeyEditor editor (processor);
    auto& content = editor.getKeyContent();
    auto* toggle = findChild<vyr::vyr_default::ThemeToggle> (content);
    ASSERT_NE (toggle, nullptr);
    ASSERT_TRUE (toggle->onChange != nullptr);

    const auto before = content.createComponentSnapshot ({ 0, 0, 8, 8 }, true, 1.0f).getPixelAt (2, 2);

    vyr::lightTheme.store (true); // what the toggle does before it calls back
    toggle->onChange();
    const auto after = content.createComponentSnapshot ({ 0, 0, 8, 8 }, true, 1.0f).getPixelAt (2, 2);

    EXPECT_LT (before.getBrightness(), 0.2f);
    EXPECT_GT (after.getBrightness(), 0.8f);

    vyr::lightTheme.store (wasLight);
}
