/*
 * Paints the kit's buttons, popup menus, alert boxes, labels, text fields and knobs; JUCE calls
 * these overrides while painting and laying out. The same two predicates choose a button's face
 * and its text colour, so the two agree. Accents and button colours are read afresh on each paint,
 * while menus, alert boxes and text fields take theirs from JUCE colour ids, which
 * applyThemeColours has to refresh after a theme change.
 */
#include "kit/LookAndFeel.h"

#include "kit/RotaryKnob.h"
#include "kit/SharedGfx.h"
#include "kit/Theme.h"
#include "kit/TrackedText.h"

namespace vyr::vyr_default
{
namespace
{
    const juce::Colour darkButtonFace { 0xff0b1018 };
    const juce::Colour darkButtonOutline { 0xff2c3444 };
    constexpr float buttonCorner = 10.0f;
    constexpr float buttonTracking = 2.2f;

    void drawPrimaryFace (juce::Graphics& g, juce::Rectangle<float> face, float w, float h, bool highlighted, bool down)
    {
        const auto& accents = accentColours();

        g.setColour (accents[0].withAlpha (highlighted ? 0.45f : 0.3f));
        // The glow lies under the face and reaches 3 px past it on each side: in a button 100 wide
        // the face covers 1 to 99 and the glow -2 to 102.
        g.fillRoundedRectangle ({ -2.0f, -2.0f, face.getWidth() + 6.0f, face.getHeight() + 6.0f }, 12.0f);

        if (face.isEmpty())
            return;

        auto from = accents[0];
        auto to = accents[1];

        if (down)
        {
            from = from.darker (0.2f);
            to = to.darker (0.2f);
        }

        g.setGradientFill (juce::ColourGradient (from, 1.0f, 1.0f, to, w - 1.0f, h - 1.0f, false));
        g.fillRoundedRectangle (face, buttonCorner);
    }

    void drawPlainFace (juce::Graphics& g, juce::Rectangle<float> face, bool dark, bool highlighted)
    {
        // A degenerate outline would still stroke a visible line.
        if (face.isEmpty())
            return;

        const auto accent = accentColours()[0];
        auto fill = dark ? darkButtonFace : palette().control;

        if (highlighted)
            fill = fill.interpolatedWith (accent, 0.08f);

        g.setColour (fill);
        g.fillRoundedRectangle (face, buttonCorner);

        // Hover takes precedence over the dark outline. The cast picks the 0 to 255 overload of
        // withAlpha, where 0x99 is 60 % opacity; a plain int would be ambiguous with the float
        // one.
        const auto outline = highlighted ? accent.withAlpha ((juce::uint8) 0x99)
                             : dark      ? darkButtonOutline
                                         : palette().border;
        g.setColour (outline);
        g.drawRoundedRectangle (face, buttonCorner, 1.0f);
    }
} // namespace

bool isPrimaryButton (const juce::Button& button)
{
    // A property that is missing or holds false does not settle the matter: the toggle state still
    // decides, so setting "primary" to false cannot keep a toggled button plain.
    const auto* primary = button.getProperties().getVarPointer ("primary");

    if (primary != nullptr && static_cast<bool> (*primary))
        return true;

    return button.getToggleState();
}

bool isDarkButton (const juce::Button& button)
{
    return button.getProperties().contains ("dark");
}

juce::Typeface::Ptr LookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (auto* gfx = SharedGfx::getInstance())
    {
        // Only the bold flag is looked at, not the font's name, so a font asked for under another
        // name gets a kit typeface too. Medium is reached through makeFont, not here.
        auto typeface = font.isBold() ? gfx->bold : gfx->regular;

        if (typeface != nullptr)
            return typeface;
    }

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

// The colour JUCE passes in is ignored, so a button's own background colour id has no effect here.
// A button that is both primary and dark gets the primary face.
void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    const juce::Rectangle<float> face (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f));

    if (isPrimaryButton (button))
        drawPrimaryFace (g, face, w, h, highlighted, down);
    else
        drawPlainFace (g, face, isDarkButton (button), highlighted);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // 0.32 of the button height, held between 10 and 13: a height of 36 gives 11.52, 24 gives 10
    // and 50 gives 13.
    return makeFont (juce::jlimit (10.0f, 13.0f, (float) buttonHeight * 0.32f), FontWeight::bold);
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const bool white = isPrimaryButton (button) || isDarkButton (button);
    const auto font = getTextButtonFont (button, button.getHeight());

    g.setColour (white ? juce::Colours::white : palette().text);
    g.setFont (font);
    drawTrackedTextInBox (g, button.getButtonText(), button.getLocalBounds().toFloat(), font, buttonTracking, juce::Justification::centred);
}

int LookAndFeel::getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight)
{
    const auto font = getTextButtonFont (button, buttonHeight);
    // Uses the font and tracking of drawButtonText, so the measure matches the paint. Centring
    // splits the added height into equal side margins: a 60 px text in a 28 px high button asks
    // for 88 px.
    return juce::roundToInt (trackedTextWidth (font, button.getButtonText(), buttonTracking)) + buttonHeight;
}

void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (accentColours()[0].withAlpha ((juce::uint8) 0x80));
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return makeFont (14.0f, FontWeight::regular);
}

void LookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& sectionName)
{
    g.setFont (makeFont (getPopupMenuFont().getHeight(), FontWeight::bold));
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    // Starts 12 px in and stops 4 px short of the right edge. The bottom fifth stays free, so in a
    // 30 px high area the text rests on 24.
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16, juce::roundToInt ((float) area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
}

juce::Font LookAndFeel::getAlertWindowTitleFont()
{
    return makeFont (17.0f, FontWeight::bold);
}

juce::Font LookAndFeel::getAlertWindowMessageFont()
{
    return makeFont (14.0f, FontWeight::regular);
}

juce::Font LookAndFeel::getAlertWindowFont()
{
    return makeFont (13.0f, FontWeight::regular);
}

namespace
{
    // The warning triangle or the round info/question mark, with its sign cut out, in area.
    juce::Path alertIcon (juce::MessageBoxIconType type, juce::Rectangle<float> area)
    {
        juce::Path icon;
        juce::String sign = "!";

        if (type == juce::MessageBoxIconType::WarningIcon)
        {
            icon.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(), area.getBottom());
            // Rounded before the sign joins the path, so that the sign's own corners stay as the
            // font draws them.
            icon = icon.createPathWithRoundedCorners (5.0f);
        }
        else
        {
            icon.addEllipse (area);
            sign = type == juce::MessageBoxIconType::InfoIcon ? "i" : "?";
        }

        // The sign sits in the triangle's lower, wider part.
        const auto signArea = type == juce::MessageBoxIconType::WarningIcon ? area.withTrimmedTop (area.getHeight() * 0.3f) : area;
        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (makeFont (area.getHeight() * 0.55f, FontWeight::bold), sign, signArea.getX(), signArea.getY(), signArea.getWidth(), signArea.getHeight(), juce::Justification::centred, 1);
        glyphs.createPath (icon);
        // Even-odd filling turns the sign, which lies inside the shape, into a hole that shows the
        // box's face.
        icon.setUsingNonZeroWinding (false);
        return icon;
    }
} // namespace

void LookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    constexpr float corner = 4.0f;
    constexpr int iconColumn = 80; // the room juce::AlertWindow leaves left of the text

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // The 2 px stroke straddles the edge, so 1 px of it falls inside the component. The fill below
    // starts 1 px further in and leaves that ring as the visible border.
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), corner, 2.0f);

    const auto bounds = alert.getLocalBounds().reduced (1);
    g.reduceClipRegion (bounds);
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), corner);

    int iconSpace = 0;

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        const auto area = juce::Rectangle<float> (20.0f, (float) textArea.getY() + 20.0f, 48.0f, 44.0f);
        g.setColour (alert.findColour (juce::AlertWindow::outlineColourId).withAlpha (0.85f));
        g.fillPath (alertIcon (alert.getAlertType(), area));
        iconSpace = iconColumn;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    const juce::Rectangle<int> textBounds (bounds.getX() + iconSpace, 30, bounds.getWidth(), bounds.getHeight() - getAlertWindowButtonHeight() - 20);
    textLayout.draw (g, textBounds.toFloat());
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    return makeFont (juce::jlimit (10.0f, 14.0f, (float) label.getHeight() * 0.6f), FontWeight::medium);
}

namespace
{
    juce::Rectangle<float> fieldFrame (int width, int height)
    {
        // The half pixel inset centres the 1 px outline on pixel middles, so it covers whole
        // pixels and stays inside: at width 100 it runs from 0.5 to 99.5. Fill and outline share
        // this frame and so line up.
        return { 0.5f, 0.5f, juce::jmax ((float) width - 1.0f, 0.0f), juce::jmax ((float) height - 1.0f, 0.0f) };
    }

    float fieldCorner (int height)
    {
        // Half the height is the most a corner can take: a height of 14 gives 7, and 18 or more
        // gives 9.
        return juce::jmin (9.0f, (float) height / 2.0f);
    }
} // namespace

void LookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (fieldFrame (width, height), fieldCorner (height));
}

void LookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    if (! editor.isEnabled())
        return;

    // A read-only field can hold the focus too, but keeps the normal outline.
    const bool focused = editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
    g.setColour (editor.findColour (focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    g.drawRoundedRectangle (fieldFrame (width, height), fieldCorner (height), 1.0f);
}

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    drawKnob (g, juce::Rectangle<int> (x, y, width, height).toFloat(), sliderPos, rotaryStartAngle, rotaryEndAngle, slider.getProperties().contains ("bipolar"));
}
} // namespace vyr::vyr_default
