#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyr::vyr_default
{
// The kit's skin: Poppins fonts, the theme's popup menus and dialogs, text buttons with a
// glowing accent face for "primary" buttons, labels and a rotary knob.
//
// Component properties read:
//  "primary" (buttons, as bool) - accent gradient face, white text
//  "dark"    (buttons, present) - dark face, white text
//  "bipolar" (sliders, present) - the value arc grows from the top centre
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel() = default;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    // Room for the text as drawn, tracked (dialog buttons are sized by it).
    int getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight) override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    // The stock header emboldens a font by name, which finds a system font, not ours.
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& sectionName) override;

    // Alert windows (dialogs): their title, message, text fields and buttons in the kit's fonts.
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    // The theme's face and accent outline; the icon (drawn in the accent) whole inside the
    // box, where the stock look lets it run over the top and left edges.
    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout) override;

    juce::Font getLabelFont (juce::Label& label) override;

    // Text fields framed like the kit's small controls, in dialogs too (where the stock look
    // draws only a faint underline).
    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

private:
    JUCE_DECLARE_NON_COPYABLE (LookAndFeel)
};

// A button is primary when its "primary" property is true or, failing that, it is toggled on.
bool isPrimaryButton (const juce::Button& button);

// A button is dark when it carries a "dark" property, whatever its value.
bool isDarkButton (const juce::Button& button);
} // namespace vyr::vyr_default
