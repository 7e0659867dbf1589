/*
 * Compares the palette, the accent pair and the colours set on a LookAndFeel with literal tables
 * for the light and dark themes. The flag lightTheme selects the column: palette() follows it as
 * soon as it is stored, while a LookAndFeel keeps its colours until applyThemeColours runs on it
 * again. Flag and accents are shared by the whole process, so the tests store the flag they need
 * before reading any colour that depends on it.
 */
#include "KitTestSupport.h"
#include "ScopedTempHome.h"

#include "kit/LookAndFeel.h"
#include "kit/Theme.h"

namespace
{
// The entry is a pointer to member, so one loop can read every colour through p.*(row.entry); the
// name is there for the failure message.
struct PaletteRow
{
    const char* name;
    juce::Colour vyr::Palette::*entry;
    // Written as ARGB with alpha in the top byte: the light wash 0x13141e46 has alpha 0x13, which
    // is 19 of 255.
    juce::uint32 light;
    juce::uint32 dark;
};

const PaletteRow paletteRows[] = {
    { "text", &vyr::Palette::text, 0xff121826, 0xffe9eef8 },
    { "textMuted", &vyr::Palette::textMuted, 0xff667085, 0xff7c879a },
    { "textFaint", &vyr::Palette::textFaint, 0xff9aa3b5, 0xff4a5568 },
    { "border", &vyr::Palette::border, 0xffd6dce8, 0xff1c2432 },
    { "surface", &vyr::Palette::surface, 0xffffffff, 0xff10151f },
    { "surfaceAlt", &vyr::Palette::surfaceAlt, 0xfff5f7fc, 0xff0a0d14 },
    { "surfaceDeep", &vyr::Palette::surfaceDeep, 0xfff3f5fa, 0xff05080d },
    { "wash", &vyr::Palette::wash, 0x13141e46, 0x0effffff },
    { "divider", &vyr::Palette::divider, 0xffdde2ec, 0xff1a2230 },
    { "control", &vyr::Palette::control, 0xffeef1f7, 0xff0b1018 },
    { "background", &vyr::Palette::background, 0xffe7ebf3, 0xff070a10 },
    { "tickOff", &vyr::Palette::tickOff, 0xffc6cdda, 0xff2b3546 },
    { "knobTrack", &vyr::Palette::knobTrack, 0xffdfe4ed, 0xff151c28 },
};

// Values with the start-up accent A (0xff24c9ff); alpha 0.18 -> 0x2e, 0.22 -> 0x38.
struct ColourIdRow
{
    int id;
    juce::uint32 light;
    juce::uint32 dark;
};

// The alphas are rounded to a byte: 0.18 * 255 = 45.9 gives 46 (0x2e) and 0.22 * 255 = 56.1 gives
// 56 (0x38). The accent rows hold just while the first accent is 0xff24c9ff, and two tests below
// overwrite it, so their change must not carry over into this comparison.
const ColourIdRow colourIdRows[] = {
    { 0x1000700, 0xffffffff, 0xff0b1018 }, // PopupMenu background
    { 0x1000600, 0xff121826, 0xffe9eef8 }, // PopupMenu text
    { 0x1000900, 0x2e24c9ff, 0x3824c9ff }, // PopupMenu highlighted background
    { 0x1000800, 0xff121826, 0xffe9eef8 }, // PopupMenu highlighted text
    { 0x1000601, 0xff667085, 0xff7c879a }, // PopupMenu header text
    { 0x1000281, 0xff121826, 0xffe9eef8 }, // Label text
    { 0x1000201, 0xff121826, 0xffe9eef8 }, // TextEditor text
    { 0x1000200, 0xffeef1f7, 0xff0b1018 }, // TextEditor background
    { 0x1000205, 0xffd6dce8, 0xff1c2432 }, // TextEditor outline
    { 0x1000206, 0xff24c9ff, 0xff24c9ff }, // TextEditor focused outline
    { 0x1000202, 0x5924c9ff, 0x5924c9ff }, // TextEditor highlight
    { 0x1000204, 0xff24c9ff, 0xff24c9ff }, // caret
    { 0x1000102, 0xff121826, 0xffe9eef8 }, // TextButton text off
    { 0x1000103, 0xffffffff, 0xffffffff }, // TextButton text on
    { 0x1001700, 0x00000000, 0x00000000 }, // Slider text box outline
    { 0x1001800, 0xffffffff, 0xff0b1018 }, // AlertWindow background
    { 0x1001810, 0xff121826, 0xffe9eef8 }, // AlertWindow text
    { 0x1001820, 0xff24c9ff, 0xff24c9ff }, // AlertWindow outline
};

// Makes failures readable as eight hex digits. The cast to 64 bits keeps a colour with a high
// alpha from turning negative, and the padding restores leading zeros: 0x0effffff prints as
// "effffff" and becomes "0effffff".
juce::String hex (juce::Colour c)
{
    return juce::String::toHexString ((juce::int64) c.getARGB()).paddedLeft ('0', 8);
}

class ThemeTest : public ::testing::Test
{
protected:
    ScopedTempHome home;
    kittest::ThemeGuard guard;
};
} // namespace

TEST_F (ThemeTest, PaletteFollowsTheFlagInBothThemes)
{
    for (bool light : { true, false })
    {
        vyr::lightTheme.store (light);
        const auto& p = vyr::palette();

        for (const auto& row : paletteRows)
            EXPECT_EQ (hex (p.*(row.entry)), hex (juce::Colour (light ? row.light : row.dark)))
                << row.name << (light ? " (light)" : " (dark)");
    }
}

TEST_F (ThemeTest, AccentPairStartsCyanAndPurpleAndIsWritable)
{
    EXPECT_EQ (vyr::accentColours()[0], juce::Colour (0xff24c9ff));
    EXPECT_EQ (vyr::accentColours()[1], juce::Colour (0xffb46bff));

    // The write goes through the returned reference and the next line calls the function again, so
    // both calls must reach the same stored pair.
    vyr::accentColours()[0] = juce::Colour (0xff8b5cff);
    EXPECT_EQ (vyr::accentColours()[0], juce::Colour (0xff8b5cff));
}

TEST_F (ThemeTest, ApplyThemeColoursSetsTheWholeTableInBothThemes)
{
    for (bool light : { true, false })
    {
        vyr::lightTheme.store (light);
        // A new LookAndFeel for each pass, so that colours left from the light pass cannot hide a
        // missing one in the dark pass.
        vyr::vyr_default::LookAndFeel lf;
        vyr::applyThemeColours (lf);

        for (const auto& row : colourIdRows)
            EXPECT_EQ (hex (lf.findColour (row.id)), hex (juce::Colour (light ? row.light : row.dark)))
                << "colour id 0x" << juce::String::toHexString (row.id) << (light ? " (light)" : " (dark)");
    }
}

TEST_F (ThemeTest, ColourIdsChangeOnlyWhenAppliedAgain)
{
    vyr::lightTheme.store (false);
    vyr::vyr_default::LookAndFeel lf;
    vyr::applyThemeColours (lf);

    vyr::lightTheme.store (true);
    // The flag already says light, yet the colour is still the dark one that was copied in by the
    // call above.
    EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff0b1018));

    vyr::accentColours()[0] = juce::Colour (0xff8b5cff);
    vyr::applyThemeColours (lf);
    // White is the light column of this id, and the caret takes the new accent, so one call picks
    // up both changes.
    EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId), juce::Colours::white);
    EXPECT_EQ (lf.findColour (juce::CaretComponent::caretColourId), juce::Colour (0xff8b5cff));
}
