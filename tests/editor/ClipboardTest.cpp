#include "KeyContentFixture.h"

#include "processor/KeyExport.h"

// These go through the X11 clipboard, so they run on a private X display with a window
// manager (run-under-x.sh), not with the headless unit tests.
TEST_F (KeyContentTest, CopyPutsTheShownKeyOnTheClipboard)
{
    ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty());

    shown = withKey (21, false); // a tentative key is copied too
    shown.bpm = 98.5f;
    ticks (1);

    content.copyKey();
    EXPECT_EQ (content.getToastText(), utf8 ("\xe2\x9c\x93  COPIADO: A MINOR"));
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(),
               "A minor (la menor) - Camelot 8A - 98.5 BPM - escala: A B C D E F G");
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), makeClipboardText (shown));
}

TEST_F (KeyContentTest, CopyWithoutKeyLeavesTheClipboardAlone)
{
    juce::SystemClipboard::copyTextToClipboard ("held before");
    ticks (1);

    content.copyKey();
    EXPECT_EQ (content.getToastText(), "TODAVIA NO HAY TONALIDAD");
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "held before");
}
