// kit-gallery OUTPUT_FOLDER: writes kit-dark.png and kit-light.png, a sheet of every kit
// control and drawing helper at twice their size, for checking by eye.

#include "../common/UnnamedDisplay.h"
#include "kit/IconButton.h"
#include "kit/KitGraphics.h"
#include "kit/LookAndFeel.h"
#include "kit/PresetBox.h"
#include "kit/ThemeToggle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
// Positions and sizes on the sheet are given in unscaled units; the image itself is 1120 by 840
// pixels.
constexpr float sheetScale = 2.0f;
constexpr int sheetWidth = 560;
constexpr int sheetHeight = 420;

// image must stay declared before g, which draws into it from its construction on. The constructor
// paints the background from the current palette, so the theme has to be chosen before a Sheet is
// made.
struct Sheet
{
    juce::Image image { juce::Image::ARGB, (int) (sheetWidth* sheetScale), (int) (sheetHeight* sheetScale), true };
    juce::Graphics g { image };

    Sheet()
    {
        g.addTransform (juce::AffineTransform::scale (sheetScale));
        g.fillAll (vyr::palette().background);
    }

    void place (juce::Component& c, int x, int y, int w, int h, const juce::String& caption)
    {
        c.setBounds (x, y, w, h);
        {
            // The shifted origin lasts just for this block; the caption below is placed in the
            // sheet's own coordinates. paintEntireComponent draws the control with its children,
            // so it needs no window.
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (x, y);
            c.paintEntireComponent (g, false);
        }
        g.setColour (vyr::palette().textMuted);
        g.setFont (vyr::makeFont (9.0f, vyr::FontWeight::regular));
        // Captions get at least 90 units, so the toggle that is 12 wide still has a readable one.
        g.drawText (caption, x, y + h + 2, juce::jmax (w, 90), 12, juce::Justification::centredLeft);
    }
};

// Draws the controls in rows, some at sizes or with texts that do not fit, to show how they cope.
// The JUCE buttons and sliders are handed lf one by one, because they have no parent to inherit it
// from.
void drawControls (Sheet& sheet, vyr::vyr_default::LookAndFeel& lf)
{
    vyr::vyr_default::ThemeToggle toggle, narrowToggle;
    sheet.place (toggle, 20, 20, 64, 30, "ThemeToggle 64x30");
    sheet.place (narrowToggle, 130, 20, 12, 30, "ThemeToggle 12");

    vyr::vyr_default::PresetBox preset, longPreset;
    sheet.place (preset, 220, 20, 180, 30, "PresetBox");
    longPreset.setName ("A very long preset name that cannot fit");
    sheet.place (longPreset, 420, 20, 120, 30, "PresetBox, long name");

    vyr::vyr_default::IconButton gear, left, right;
    left.icon = vyr::vyr_default::IconButton::chevronLeft;
    right.icon = vyr::vyr_default::IconButton::chevronRight;
    sheet.place (gear, 20, 80, 30, 30, "gear");
    sheet.place (left, 100, 80, 30, 30, "chevron left");
    sheet.place (right, 180, 80, 30, 30, "chevron right");

    juce::TextButton plain ("RESET"), primary ("COPY KEY"), dark ("SEND"), toggled ("ON"), narrow ("");
    // The variants are ordinary JUCE controls marked with a named property, as is the bipolar knob
    // below.
    primary.getProperties().set ("primary", true);
    dark.getProperties().set ("dark", true);
    toggled.setToggleState (true, juce::dontSendNotification);
    narrow.getProperties().set ("primary", true);
    int x = 20;

    // Each button is 110 wide and the step 130, so they start at 20, 150, 280 and 410.
    for (auto* b : { &plain, &primary, &dark, &toggled })
    {
        b->setLookAndFeel (&lf);
        sheet.place (*b, x, 140, 110, 36, b->getButtonText() + (b == &toggled ? " (toggled)" : ""));
        x += 130;
    }

    narrow.setLookAndFeel (&lf);
    sheet.place (narrow, 540, 140, 2, 36, "");

    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox), bipolar (
                                                                                                 juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.65);
    // The range is set before the value, which a slider limits to its range: under the default 0
    // to 10, -0.4 would end up as 0. In -1 to 1 it lies at 30% of the travel.
    bipolar.setRange (-1.0, 1.0);
    bipolar.setValue (-0.4);
    bipolar.getProperties().set ("bipolar", true);
    knob.setLookAndFeel (&lf);
    bipolar.setLookAndFeel (&lf);
    sheet.place (knob, 20, 210, 70, 70, "knob 0.65");
    sheet.place (bipolar, 120, 210, 70, 70, "bipolar -0.4");

    // Detaches lf from every control that was given it, so none still refers to it when destroyed.
    // A control added above with setLookAndFeel belongs in this list too.
    for (auto* c : std::initializer_list<juce::Component*> { &plain, &primary, &dark, &toggled, &narrow, &knob, &bipolar })
        c->setLookAndFeel (nullptr);
}

void drawHelpers (Sheet& sheet, vyr::vyr_default::LookAndFeel& lf)
{
    auto& g = sheet.g;
    const auto& p = vyr::palette();

    vyr::drawGlassPill (g, { 220.0f, 215.0f, 150.0f, 34.0f });
    vyr::drawTrackedText (g, "KEY", 235.0f, 236.0f, vyr::makeFont (11.0f, vyr::FontWeight::medium), 1.0f, p.textMuted);
    vyr::drawTrackedText (g, "A MINOR", 275.0f, 236.0f, vyr::makeFont (11.0f, vyr::FontWeight::bold), 1.0f, p.text);

    float width = 0.0f;
    auto title = vyr::trackedTextPath (vyr::makeFont (22.0f, vyr::FontWeight::bold), "VYR-KEY", 0.0f, 0.0f, 8.0f, &width);
    title.applyTransform (juce::AffineTransform::translation (220.0f, 300.0f));
    // Measured after the move, so the gradient runs from the title's left edge to its right edge
    // where it is really drawn.
    const auto bounds = title.getBounds();
    g.setGradientFill (vyr::brandGradient (bounds.getX(), 0.0f, bounds.getRight(), 0.0f));
    g.fillPath (title);

    g.setColour (p.text);
    vyr::drawTrackedTextInBox (g, "CENTRED IN BOX", juce::Rectangle<float> (400.0f, 210.0f, 140.0f, 40.0f), vyr::makeFont (12.0f, vyr::FontWeight::regular), 2.2f, juce::Justification::centred);
    g.setColour (p.border);
    // Outlines the same rectangle the text was centred in, so an offset can be seen.
    g.drawRect (juce::Rectangle<float> (400.0f, 210.0f, 140.0f, 40.0f), 0.5f);

    // The gradient ends at 374, the bar's right edge (20 + 354), so the bar shows the whole of it.
    g.setGradientFill (vyr::brandGradient (20.0f, 0.0f, 374.0f, 0.0f));
    g.fillRoundedRectangle ({ 20.0f, 330.0f, 354.0f, 4.0f }, 2.0f);

    // Holds until the function returns, so the menu mock-up comes last: whatever is drawn after
    // this is relative to (400, 290) and clipped to 140 by 100.
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (400, 290);
    g.reduceClipRegion (0, 0, 140, 100);
    lf.drawPopupMenuBackground (g, 140, 100);
    g.setColour (lf.findColour (juce::PopupMenu::textColourId));
    g.setFont (lf.getPopupMenuFont());
    g.drawText ("Default", 12, 8, 120, 22, juce::Justification::centredLeft);
    g.setColour (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId));
    // The highlighted row is inset by one unit on each side (1 + 138 of 140), leaving the menu's
    // edge visible.
    g.fillRect (1, 32, 138, 22);
    g.setColour (lf.findColour (juce::PopupMenu::highlightedTextColourId));
    g.drawText ("Instrumental", 12, 32, 120, 22, juce::Justification::centredLeft);
}

// Draws one theme's sheet and saves it. The theme flag is global and is set first, because the
// look-and-feel colours and the Sheet constructor take their colours right away.
bool writeSheet (const juce::File& folder, bool light)
{
    vyr::lightTheme.store (light);
    vyr::vyr_default::LookAndFeel lf;
    vyr::applyThemeColours (lf);

    Sheet sheet;
    drawControls (sheet, lf);
    drawHelpers (sheet, lf);

    const auto file = folder.getChildFile (light ? "kit-light.png" : "kit-dark.png");
    // FileOutputStream opens an existing file at its end, so without the delete a second run would
    // append its picture to the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (sheet.image, out);
}
} // namespace

// Exits with 0 when both sheets are written, 1 when one fails and 2 without a folder argument.
int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: kit-gallery OUTPUT_FOLDER\n";
        return 2;
    }

    // Has to run before JUCE starts up on the next line, since it works by setting an environment
    // variable.
    stayOffUnnamedDisplays();
    juce::ScopedJuceInitialiser_GUI juce;
    // getChildFile returns an absolute argument as it is, so both "out" and "/tmp/out" work.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    // The program's own accent pair.
    vyr::accentColours() = { juce::Colour (0xff8b5cff), juce::Colour (0xffff4fd8) };

    // If the dark sheet fails, the light one is not attempted.
    const bool ok = writeSheet (folder, false) && writeSheet (folder, true);
    std::cout << (ok ? "Wrote " : "Failed to write ") << folder.getFullPathName() << "\n";
    return ok ? 0 : 1;
}
