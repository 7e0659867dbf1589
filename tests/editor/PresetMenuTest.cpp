/*
 * Covers the preset menu from two sides: the entries buildPresetMenu produces, flattened to text
 * by describe, and what a chosen id does when choose passes it to handlePresetMenuResult. The
 * fixture holds a temporary home, a processor and that processor's preset store, and writes preset
 * files where the listing looks for them. Ids fall into ranges: factory presets count from 1,
 * listed user files from 1000, and 5000 and 5001 are the commands. The last test opens the real
 * menu on a display and compares the width of its drawn texts with font measurements.
 */
#include "editor/PresetMenu.h"
#include "processor/PresetFolder.h"

#include "MessagePump.h"
#include "ScopedTempHome.h"
#include "StateTestSupport.h"
#include "kit/KitGraphics.h"
#include "kit/LookAndFeel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// One line per menu entry: "[FACTORY]", "---", or "<id> <text>" with " (ticked)" or
// " (disabled)" appended where they apply.
std::vector<juce::String> describe (const juce::PopupMenu& menu)
{
    std::vector<juce::String> lines;
    // getItem() may be read only after next() has returned true, so the loop advances in its
    // condition. Submenus are not entered, because the iterator is not asked to recurse.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
            lines.push_back ("[" + item.text + "]");
        else if (item.isSeparator)
            lines.push_back ("---");
        else
            lines.push_back (juce::String (item.itemID) + " " + item.text
                             + (item.isTicked ? " (ticked)" : "") + (item.isEnabled ? "" : " (disabled)"));
    }
    return lines;
}

class PresetMenuTest : public testing::Test
{
protected:
    // Spelled out here instead of asked from the code under test, so moving the real folder makes
    // the tests with user files fail. Nothing is created by this call.
    juce::File folder() const
    {
        return home.documents().getChildFile ("DI-DEDIVI").getChildFile ("VYR-KEY").getChildFile ("Presets");
    }

    juce::File writePreset (const juce::String& name, const juce::String& content) const
    {
        auto file = folder().getChildFile (name + ".vyrp");
        file.getParentDirectory().createDirectory();
        // A fatal assertion cannot be used in a function that returns a value, so a failed write
        // is reported here and the test goes on.
        EXPECT_TRUE (file.replaceWithText (content));
        return file;
    }

    void choose (int id, const juce::Array<juce::File>& listing)
    {
        // The callback only counts, which lets a test tell an id that was handled from one that
        // was ignored.
        handlePresetMenuResult (id, store, listing, nullptr, [this]
                                { ++changes; });
    }

    // Members are built in this order and destroyed in reverse: the temporary home exists before
    // the processor and outlives it, and the store reference needs the processor to be there
    // already.
    ScopedTempHome home;
    KeyProcessor processor;
    PresetStore& store = processor.presets;
    int changes = 0;
};

// The two presets differ in source, 2 here and 1 below, so the processor's value shows which file
// was loaded.
const char* const voicePreset = "<VYRPRESET product=\"VYR-KEY\"><P id=\"source\" v=\"2.0\"/><P id=\"listen\" v=\"0.0\"/></VYRPRESET>";
const char* const beatPreset = "<VYRPRESET product=\"VYR-KEY\"><P id=\"source\" v=\"1.0\"/></VYRPRESET>";
} // namespace

TEST_F (PresetMenuTest, WithoutUserFiles)
{
    // A fresh store is named Default, which is why entry 1 is ticked. Without user files the whole
    // second section, header included, is left out.
    EXPECT_EQ (describe (buildPresetMenu (store, listUserPresets())),
               (std::vector<juce::String> { "[FACTORY]", "1 Default (ticked)", "2 Instrumental", "3 Acapella", "---", "5000 Save preset...", "5001 Open presets folder" }));
}

TEST_F (PresetMenuTest, WithUserFilesBothDefaultsAreTicked)
{
    // The listing ignores case: bass comes before Default, while plain character order would put
    // it after Zed. User ids are 1000 plus the position in that order. The tick goes by name
    // alone, so the factory and the user Default both get it.
    writePreset ("Default", voicePreset);
    writePreset ("bass", beatPreset);
    writePreset ("Zed", beatPreset);

    EXPECT_EQ (describe (buildPresetMenu (store, listUserPresets())),
               (std::vector<juce::String> { "[FACTORY]", "1 Default (ticked)", "2 Instrumental", "3 Acapella", "[MY PRESETS]", "1000 bass", "1001 Default (ticked)", "1002 Zed", "---", "5000 Save preset...", "5001 Open presets folder" }));
}

TEST_F (PresetMenuTest, TickFollowsTheCurrentNameExactly)
{
    // Differs from the factory name only in its first letter's case, so a comparison that ignores
    // case would tick both rows.
    writePreset ("instrumental", beatPreset);
    // applyFactory counts from 0 and the menu from 1: index 1 is entry 2, Instrumental.
    store.applyFactory (1);
    EXPECT_EQ (describe (buildPresetMenu (store, listUserPresets())),
               (std::vector<juce::String> { "[FACTORY]", "1 Default", "2 Instrumental (ticked)", "3 Acapella", "[MY PRESETS]", "1000 instrumental", "---", "5000 Save preset...", "5001 Open presets folder" }));
}

TEST_F (PresetMenuTest, FactoryItemsApplyThePresetAndNotify)
{
    // Moved to 0 first, so that reading 1 afterwards proves the preset wrote it.
    setPlain (processor, "listen", 0.0f);
    choose (3, {});
    EXPECT_EQ (plainValueOf (processor, "source"), 2.0f);
    EXPECT_EQ (plainValueOf (processor, "listen"), 1.0f);
    EXPECT_EQ (store.currentName, "Acapella");
    EXPECT_EQ (changes, 1);

    choose (999, {}); // no such factory preset: nothing changes, the box is still refreshed
    EXPECT_EQ (store.currentName, "Acapella");
    EXPECT_EQ (changes, 2);
}

TEST_F (PresetMenuTest, UserItemLoadsTheFileThatWasListed)
{
    writePreset ("Default", voicePreset);
    writePreset ("Voice", voicePreset);
    const auto listing = listUserPresets();

    // The folder changes while the menu is open: positions in the folder shift, the ids must not.
    writePreset ("Aaa", beatPreset);
    // Entry 1 is Voice. The folder now holds Aaa and Default, so looking up id 1000 in a new
    // listing would load Aaa, with source 1, instead of Default, with source 2.
    listing[1].deleteFile();

    choose (1000, listing);
    EXPECT_EQ (store.currentName, "Default");
    // The store was named Default before the choice too, so it is the parameter values that prove
    // the file was loaded.
    EXPECT_EQ (plainValueOf (processor, "source"), 2.0f);
    EXPECT_EQ (plainValueOf (processor, "listen"), 0.0f);
    EXPECT_EQ (changes, 1);

    choose (1001, listing); // deleted meanwhile: nothing loads
    EXPECT_EQ (store.currentName, "Default");
    EXPECT_EQ (changes, 2);
}

TEST_F (PresetMenuTest, UserItemThatIsNotAPresetOrBeyondTheListingStillNotifies)
{
    writePreset ("Broken", "not xml at all");
    const auto listing = listUserPresets();
    store.applyFactory (1);

    // The listing has one entry: 1000 is the broken file, 1001 lies just past the end, and 4999 is
    // the last id of the user range. All three leave the state alone yet still notify.
    choose (1000, listing);
    choose (1001, listing);
    choose (4999, listing);
    EXPECT_EQ (store.currentName, "Instrumental");
    EXPECT_EQ (plainValueOf (processor, "source"), 1.0f);
    EXPECT_EQ (changes, 3);
}

TEST_F (PresetMenuTest, DismissedOrUnknownIdsDoNothing)
{
    store.applyFactory (2);
    // JUCE reports 0 for a menu closed without a choice; 5002 is the first id after the two
    // commands. Unlike a failed load, these do not notify.
    for (int id : { 0, -1, 5002, 100000 })
        choose (id, {});
    EXPECT_EQ (store.currentName, "Acapella");
    EXPECT_EQ (changes, 0);
}

TEST_F (PresetMenuTest, PresetsFolderThatCannotBeCreated)
{
    blockWithPlainFile (folder());
    // The same seven lines as without user files: a header, three factory presets, a separator and
    // two commands.
    EXPECT_EQ (describe (buildPresetMenu (store, listUserPresets())).size(), 7u);

    choose (5001, {}); // "Open presets folder" has nothing to open
    EXPECT_EQ (changes, 0);
    EXPECT_TRUE (folder().existsAsFile());
}

TEST_F (PresetMenuTest, VeryLongListingNeverReachesTheCommandIds)
{
    juce::Array<juce::File> listing;
    // These files are never written; the menu is built from the paths alone. Ids 1000 to 4999 hold
    // 4000 entries, so p4000 to p4099 must be dropped.
    for (int i = 0; i < 4100; ++i)
        listing.add (folder().getChildFile ("p" + juce::String (i) + ".vyrp"));

    const auto lines = describe (buildPresetMenu (store, listing));
    // Three lines follow the last user entry: the separator and the two commands.
    EXPECT_EQ (lines[lines.size() - 4], "4999 p3999");
    EXPECT_EQ (lines[lines.size() - 2], "5000 Save preset...");
    EXPECT_EQ (std::count (lines.begin(), lines.end(), "5000 Save preset..."), 1);
}

namespace
{
// Width of the pixels that differ from the background in one row of a picture.
int inkWidth (const juce::Image& image, juce::Rectangle<int> row, juce::Colour background)
{
    // Both edges start outside the row, so the first differing pixel sets them. A row without ink
    // gives a negative width: for x = 3 and width 100 it is 2 - 103 + 1 = -100.
    int left = row.getRight(), right = row.getX() - 1;
    for (int y = row.getY(); y < row.getBottom(); ++y)
        for (int x = row.getX(); x < row.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // The limit on the summed channel differences leaves out the faint edges of smoothed
            // glyphs: 20 steps in each channel make 60 and do not count.
            if (std::abs (c.getRed() - background.getRed()) + std::abs (c.getGreen() - background.getGreen()) + std::abs (c.getBlue() - background.getBlue()) > 90)
            {
                left = std::min (left, x);
                right = std::max (right, x);
            }
        }
    return right - left + 1;
}

// Measures the boxes of the laid-out glyphs, not their ink, so it can differ slightly from
// inkWidth; callers allow 2 pixels.
int textWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return juce::roundToInt (glyphs.getBoundingBox (0, -1, true).getWidth());
}
} // namespace

// The menu as shown, in the window's look: its section header in the kit's bold font, its
// items in the kit's regular font, none in a system font. Needs a display.
TEST_F (PresetMenuTest, TextsInTheKitsFontsOnDisplay)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    // Declared before the target, so that it outlives the component that points to it.
    vyr::vyr_default::LookAndFeel lookAndFeel;
    vyr::applyThemeColours (lookAndFeel);
    juce::Component target;
    target.setLookAndFeel (&lookAndFeel);
    target.setBounds (200, 200, 170, 32);
    target.addToDesktop (0);
    target.setVisible (true);

    showPresetMenu (store, &target, {});
    juce::Component* menu = nullptr;
    // The menu opens through the message loop, so messages are pumped until another showing window
    // with at least six children appears on the desktop.
    testpump::pumpUntil ([&]
                         {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != &target && c->isShowing() && c->getNumChildComponents() >= 6)
                menu = c;
        return menu != nullptr; });
    ASSERT_NE (menu, nullptr);

    const auto picture = menu->createComponentSnapshot (menu->getLocalBounds(), true, 1.0f);
    const auto background = lookAndFeel.findColour (juce::PopupMenu::backgroundColourId);
    // Inside the menu's outline (Acapella is not ticked, so its row holds only its text).
    const auto header = menu->getChildComponent (0)->getBounds().reduced (3, 0);
    // Children follow the order of the entries: 0 is the header, 1 Default, 2 Instrumental, 3
    // Acapella.
    const auto acapella = menu->getChildComponent (3)->getBounds().reduced (3, 0);

    const auto kitBold = textWidth (vyr::makeFont (14.0f, vyr::bold), "FACTORY");
    const auto systemBold = textWidth (juce::Font (14.0f, juce::Font::bold), "FACTORY");
    // With the fonts at least 4 pixels apart, a width within 2 of the kit's cannot be nearer to
    // the system font's. Without this gap the next check could pass with the wrong font.
    ASSERT_GT (std::abs (kitBold - systemBold), 3) << "the two fonts cannot be told apart by width";
    EXPECT_NEAR (inkWidth (picture, header, background), kitBold, 2);
    // Items are drawn at most (row height - 2) / 1.3 high, which is less than the menu font's 14.
    const auto itemFont = vyr::makeFont (juce::jmin (14.0f, (float) (acapella.getHeight() - 2) / 1.3f), vyr::regular);
    EXPECT_NEAR (inkWidth (picture, acapella, background), textWidth (itemFont, "Acapella"), 2);

    juce::PopupMenu::dismissAllActiveMenus();
    // The menu goes away through the message loop as well, so it gets time to do so before the
    // target and its look are destroyed.
    testpump::pumpFor (100);
    target.setLookAndFeel (nullptr);
}
