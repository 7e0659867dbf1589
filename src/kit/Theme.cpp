/*
 * Holds the theme flag, the two fixed palettes and the accent pair, and copies them into a JUCE
 * look and feel. Painting code calls palette() and accentColours() and so sees a change at once.
 * The look and feel holds copies, so applyThemeColours has to run again after the flag or the
 * accents change.
 */
#include "kit/Theme.h"

namespace vyr
{
std::atomic<bool> lightTheme { false };

const Palette& lightPalette()
{
    // The values are matched to Palette's fields by position, from text first to knobTrack last.
    // Reordering the fields without reordering both palettes would swap colours without a compile
    // error.
    static const Palette p {
        juce::Colour (0xff121826), juce::Colour (0xff667085), juce::Colour (0xff9aa3b5), juce::Colour (0xffd6dce8), juce::Colour (0xffffffff), juce::Colour (0xfff5f7fc), juce::Colour (0xfff3f5fa), juce::Colour (0x13141e46), juce::Colour (0xffdde2ec), juce::Colour (0xffeef1f7), juce::Colour (0xffe7ebf3), juce::Colour (0xffc6cdda), juce::Colour (0xffdfe4ed)
    };
    return p;
}

const Palette& darkPalette()
{
    static const Palette p {
        juce::Colour (0xffe9eef8), juce::Colour (0xff7c879a), juce::Colour (0xff4a5568), juce::Colour (0xff1c2432), juce::Colour (0xff10151f), juce::Colour (0xff0a0d14), juce::Colour (0xff05080d), juce::Colour (0x0effffff), juce::Colour (0xff1a2230), juce::Colour (0xff0b1018), juce::Colour (0xff070a10), juce::Colour (0xff2b3546), juce::Colour (0xff151c28)
    };
    return p;
}

// The reference points at one of two constant palettes, so a caller that keeps it stays on that
// theme after a flip; call again to follow the flag.
const Palette& palette()
{
    return lightTheme.load() ? lightPalette() : darkPalette();
}

std::array<juce::Colour, 2>& accentColours()
{
    // Built on the first call and returned by reference, so what one caller writes the next one
    // reads.
    static std::array<juce::Colour, 2> accents { juce::Colour (0xff24c9ff), juce::Colour (0xffb46bff) };
    return accents;
}

void applyThemeColours (juce::LookAndFeel& lf)
{
    const bool light = lightTheme.load();
    const auto& p = palette();
    const auto accent = accentColours()[0];
    const auto white = juce::Colours::white;
    const auto darkFace = juce::Colour (0xff0b1018);

    lf.setColour (juce::PopupMenu::backgroundColourId, light ? white : darkFace);
    lf.setColour (juce::PopupMenu::textColourId, p.text);
    // The low alpha lets the menu background show through, which keeps the item text readable on
    // the accent.
    lf.setColour (juce::PopupMenu::highlightedBackgroundColourId, accent.withAlpha (light ? 0.18f : 0.22f));
    lf.setColour (juce::PopupMenu::highlightedTextColourId, p.text);
    lf.setColour (juce::PopupMenu::headerTextColourId, p.textMuted);
    lf.setColour (juce::Label::textColourId, p.text);
    lf.setColour (juce::TextEditor::textColourId, p.text);
    lf.setColour (juce::TextEditor::backgroundColourId, p.control);
    lf.setColour (juce::TextEditor::outlineColourId, p.border);
    lf.setColour (juce::TextEditor::focusedOutlineColourId, accent);
    // The cast selects the 0 to 255 overload of withAlpha: 0x59 is 89, or about 35 percent opaque.
    // A plain int would be ambiguous between that and the float overload.
    lf.setColour (juce::TextEditor::highlightColourId, accent.withAlpha ((juce::uint8) 0x59));
    lf.setColour (juce::CaretComponent::caretColourId, accent);
    lf.setColour (juce::TextButton::textColourOffId, p.text);
    lf.setColour (juce::TextButton::textColourOnId, white);
    // Zero alpha hides the outline.
    lf.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    lf.setColour (juce::AlertWindow::backgroundColourId, light ? white : darkFace);
    lf.setColour (juce::AlertWindow::textColourId, p.text);
    lf.setColour (juce::AlertWindow::outlineColourId, accent);
}
} // namespace vyr
