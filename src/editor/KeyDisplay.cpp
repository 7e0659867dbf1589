/*
 * Paints the header, the key panel on the left and the toast at fixed coordinates of the design
 * canvas. paintKeyDisplay chooses a filled glyph or an outlined ghost by hasKey, then adds the
 * mode word, status line, chips, certainty bar and alternatives, taking their wording from helper
 * functions. Colours that depend on the theme are functions, so a theme switch shows at the next
 * paint. The logo images are loaded by the first paint that finds them missing and are held in a
 * shared object.
 */
#include "editor/KeyDisplay.h"

#include "editor/KeyDisplayText.h"
#include "kit/KitGraphics.h"

#include <BinaryData.h>

namespace keydisplay
{
namespace
{
    const juce::Colour cyan { 0xff3ff0ff };
    const juce::Colour violet { 0xff8b5cff };
    const juce::Colour pink { 0xffff4fd8 };
    const juce::Colour gold { 0xffffd166 };

    constexpr float left = 44.0f;
    // The shown letter and the ghost share this baseline and the left edge, so swapping one for
    // the other does not shift the text.
    constexpr float glyphBaseline = 232.0f;

    bool light()
    {
        return vyr::lightTheme.load();
    }

    juce::Colour ink() { return juce::Colour (light() ? 0xff1b1530 : 0xfff3f0ff); }
    juce::Colour muted() { return juce::Colour (light() ? 0xff6e6890 : 0xff9a93b8); }
    // The first two hex digits are the alpha: 0x29 is about 16% opacity, close to the 14% white of
    // the dark theme.
    juce::Colour barTrack() { return light() ? juce::Colour (0x29503c8c) : juce::Colours::white.withAlpha (0.14f); }
    juce::Colour toastFill() { return light() ? juce::Colours::white : juce::Colour (0xff120c22); }

    juce::Font font (float height, int weight)
    {
        return vyr::makeFont (height, weight);
    }

    juce::String utf8 (const char* text)
    {
        return juce::String (juce::CharPointer_UTF8 (text));
    }

    //==============================================================================
    void paintLogo (juce::Graphics& g, LogoImage& logoImage)
    {
        auto* gfx = vyr::SharedGfx::getInstance();

        if (gfx == nullptr)
            return;

        // The plain image serves the dark theme and the tinted copy the light one. If decoding
        // fails the logo stays null, so the next paint tries again.
        if (gfx->logo.isNull())
        {
            gfx->logo = juce::ImageCache::getFromMemory (BinaryData::vozuru_logo_png, BinaryData::vozuru_logo_pngSize);
            gfx->logoTinted = tintLogo (gfx->logo);
        }

        const auto& logo = light() ? gfx->logoTinted : gfx->logo;

        if (logo.isNull() || logo.getHeight() <= 0)
            return;

        // The height is fixed at 20 and the width follows the image's proportions: a 300 x 100
        // logo would be 60 wide. The height test above keeps this from dividing by zero.
        const float width = 20.0f * static_cast<float> (logo.getWidth()) / static_cast<float> (logo.getHeight());
        logoImage.draw (g, logo, { 30.0f, 30.0f, width, 20.0f });
    }

    void paintTitle (juce::Graphics& g)
    {
        float width = 0.0f;
        // The path is laid out at the origin to learn its width, then moved so that it is centred
        // on x = 550, half of the canvas. A width of 200 would put its start at 450.
        auto title = vyr::trackedTextPath (font (22.0f, vyr::bold), "VYR-KEY", 0.0f, 0.0f, 8.0f, &width);
        title.applyTransform (juce::AffineTransform::translation (550.0f - width / 2.0f, 44.0f));

        const auto bounds = title.getBounds();
        g.setGradientFill (vyr::brandGradient (bounds.getX(), bounds.getY(), bounds.getRight(), bounds.getY()));
        g.fillPath (title);

        vyr::drawTrackedText (g, "HARMONIC CONSTELLATION", 550.0f, 60.0f, font (8.0f, vyr::medium), 5.0f, muted(), true);
    }

    //==============================================================================
    void paintShownGlyph (juce::Graphics& g, int key)
    {
        const auto glyphFont = font (178.0f, vyr::bold);
        const auto parts = glyphParts (key);

        float letterWidth = 0.0f;
        const auto letter = vyr::trackedTextPath (glyphFont, parts.letter, left, glyphBaseline, 0.0f, &letterWidth);
        const auto bounds = letter.getBounds();

        // The gradient ends 60 pixels to the right of the letter's bottom right corner, so the
        // letter itself stops short of full gold.
        juce::ColourGradient gradient (cyan, bounds.getTopLeft(), gold, { bounds.getRight() + 60.0f, bounds.getBottom() }, false);
        gradient.addColour (0.42, violet);
        gradient.addColour (0.72, pink);
        g.setGradientFill (gradient);
        g.fillPath (letter);

        if (parts.accidental.isEmpty())
            return;

        juce::GlyphArrangement glyphs;
        // The accidental starts 4 pixels back from the end of the letter's measured width, which
        // tucks it closer to the letter.
        glyphs.addLineOfText (glyphFont, parts.accidental, left + letterWidth - 4.0f, glyphBaseline);
        juce::Path accidental;
        glyphs.createPath (accidental);

        g.setColour (ink().withAlpha ((juce::uint8) 0xbf));
        g.strokePath (accidental, juce::PathStrokeType (2.0f));
    }

    void paintGhostGlyph (juce::Graphics& g, const DisplayState& state)
    {
        const auto text = ghostText (state.snapshot, state.clockSeconds, state.listening);
        const auto ghost = vyr::trackedTextPath (font (178.0f, vyr::bold), text, left, glyphBaseline, -6.0f, nullptr);

        g.setColour (ink().withAlpha ((juce::uint8) 0x73));
        g.strokePath (ghost, juce::PathStrokeType (2.0f));
    }

    void paintChips (juce::Graphics& g, const DisplayState& state)
    {
        const int key = state.snapshot.key;
        const juce::String labels[3] { "REL", "CAMELOT", "BPM" };
        const juce::String values[3] { relativeChipText (state.hasKey, key), camelotChipText (state.hasKey, key), bpmText (state.snapshot.bpm) };
        const auto labelFont = font (11.0f, vyr::medium);
        const auto valueFont = font (11.0f, vyr::bold);

        float x = left;

        for (int i = 0; i < 3; ++i)
        {
            const float labelWidth = vyr::trackedTextWidth (labelFont, labels[i], 1.0f);
            // The width is label, gap of 8, value and 15 of padding at each end. A label of 30 and
            // a value of 40 give 108, and the next chip starts 116 further right.
            const float width = labelWidth + 8.0f + vyr::trackedTextWidth (valueFont, values[i], 1.0f) + 30.0f;

            vyr::drawGlassPill (g, { x, 362.0f, width, 34.0f });
            const float drawnLabel = vyr::drawTrackedText (g, labels[i], x + 15.0f, 383.0f, labelFont, 1.0f, muted(), false);
            vyr::drawTrackedText (g, values[i], x + 15.0f + drawnLabel + 8.0f, 383.0f, valueFont, 1.0f, ink(), false);
            x += width + 8.0f;
        }
    }

    void paintCertainty (juce::Graphics& g, const DisplayState& state)
    {
        const int percent = certaintyPercent (state.snapshot, state.hasKey);

        vyr::drawTrackedText (g, "CERTEZA", left, 460.0f, font (9.0f, vyr::medium), 4.0f, muted(), false);

        g.setFont (font (10.0f, vyr::bold));
        g.setColour (ink());
        // The number's box ends at 300 + 74 = 374, which is also the right end of the bar at 44 +
        // 330, so the two line up.
        g.drawText (juce::String (percent) + "%", juce::Rectangle<float> (300.0f, 450.0f, 74.0f, 14.0f), juce::Justification::centredRight, true);

        g.setColour (barTrack());
        g.fillRoundedRectangle (left, 468.0f, 330.0f, 4.0f, 2.0f);

        // The clamp keeps the fill inside the track whatever the percentage; 75 gives 247.5 of the
        // 330 pixels.
        const float fill = juce::jlimit (0.0f, 1.0f, static_cast<float> (percent) / 100.0f) * 330.0f;
        // The gradient spans the whole track and not just the fill, so a low certainty shows only
        // the colours at its start.
        g.setGradientFill (vyr::brandGradient (left, 0.0f, left + 330.0f, 0.0f));
        g.fillRoundedRectangle (left, 468.0f, fill, 4.0f, 2.0f);
    }

    void paintAlternatives (juce::Graphics& g, const DisplayState& state)
    {
        const auto runs = alternativeRuns (state.snapshot, state.hasKey);

        if (runs.empty())
        {
            g.setFont (font (11.0f, vyr::regular));
            g.setColour (muted());
            g.drawText (utf8 ("analizando las notas\xe2\x80\xa6"), juce::Rectangle<float> (left, 482.0f, 330.0f, 18.0f), juce::Justification::centredLeft, true);
            return;
        }

        float x = left;

        for (const auto& run : runs)
        {
            const auto runFont = font (11.0f, run.strong ? vyr::bold : vyr::regular);
            // Each run is measured in its own font, since bold and regular text differ in width. x
            // moves on by that width alone; the 2 extra pixels below widen the drawing box without
            // adding a gap.
            const float width = runFont.getStringWidthFloat (run.text);

            g.setFont (runFont);
            g.setColour (run.strong ? ink() : muted());
            g.drawText (run.text, juce::Rectangle<float> (x, 482.0f, width + 2.0f, 18.0f), juce::Justification::centredLeft, false);
            x += width;
        }
    }
} // namespace

//==============================================================================
void paintHeader (juce::Graphics& g, LogoImage& logoImage)
{
    paintLogo (g, logoImage);
    paintTitle (g);
}

void paintKeyDisplay (juce::Graphics& g, const DisplayState& state)
{
    if (state.hasKey)
        paintShownGlyph (g, state.snapshot.key);
    else
        paintGhostGlyph (g, state);

    vyr::drawTrackedText (g, modeWord (state.hasKey, state.snapshot.key), left, 300.0f, font (44.0f, vyr::regular), 14.0f, ink(), false);
    vyr::drawTrackedText (g, statusLine (state.snapshot, state.hasKey, state.listening), left, 330.0f, font (11.0f, vyr::medium), 4.0f, muted(), false);

    paintChips (g, state);
    paintCertainty (g, state);
    paintAlternatives (g, state);
}

void paintToast (juce::Graphics& g, const juce::String& text, double toastSeconds)
{
    if (toastSeconds <= 0.0)
        return;

    const float alpha = toastAlpha (toastSeconds);
    const auto toastFont = font (9.5f, vyr::bold);
    const float width = vyr::trackedTextWidth (toastFont, text, 2.0f) + 36.0f;
    // The right edge stays at 1070 and the pill grows to the left, with 18 pixels of padding at
    // each end. A text 164 wide gives a width of 200 and a start at x = 870.
    const juce::Rectangle<float> pill (1070.0f - width, 604.0f, width, 30.0f);

    // The same alpha scales the fill, the outline and the text, so the toast fades as a whole.
    g.setColour (toastFill().withAlpha (alpha * 0.92f));
    g.fillRoundedRectangle (pill, 15.0f);
    g.setColour (cyan.withAlpha (alpha * 0.8f));
    g.drawRoundedRectangle (pill, 15.0f, 1.0f);

    vyr::drawTrackedText (g, text, pill.getCentreX(), 622.5f, toastFont, 2.0f, ink().withAlpha (alpha), true);
}
} // namespace keydisplay
