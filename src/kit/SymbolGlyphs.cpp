/*
 * Builds a small typeface in code from hand-made outlines and hands it out as a font. Callers use
 * isKitSymbol to pick out the characters it covers and symbolFontLike to get the font matching
 * their own.
 */
#include "kit/SymbolGlyphs.h"

namespace vyr
{
namespace
{
    constexpr juce::juce_wchar sparkle = 0x2726;
    constexpr juce::juce_wchar checkMark = 0x2713;
    constexpr juce::juce_wchar smallDownTriangle = 0x25be;

    // Glyph paths are in font units: height 1, baseline at y = 0, upwards negative.
    juce::Path makeSparkle()
    {
        juce::Path p;
        // The tips lie 0.34 from the centre, so the star spans y from -0.70 to -0.02, just above
        // the baseline. The control points, only 0.085 off centre on each axis, pull the sides
        // inwards.
        const float cx = 0.36f, cy = -0.36f, outer = 0.34f, inner = 0.085f;
        p.startNewSubPath (cx, cy - outer);
        p.quadraticTo (cx + inner, cy - inner, cx + outer, cy);
        p.quadraticTo (cx + inner, cy + inner, cx, cy + outer);
        p.quadraticTo (cx - inner, cy + inner, cx - outer, cy);
        p.quadraticTo (cx - inner, cy - inner, cx, cy - outer);
        p.closeSubPath();
        return p;
    }

    juce::Path makeCheckMark()
    {
        juce::Path stroke;
        stroke.startNewSubPath (0.08f, -0.34f);
        stroke.lineTo (0.27f, -0.14f);
        stroke.lineTo (0.62f, -0.62f);

        // Glyphs are filled, so the open line must be turned into an outline first.
        juce::Path p;
        juce::PathStrokeType (0.085f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (p, stroke);
        return p;
    }

    juce::Path makeDownTriangle()
    {
        juce::Path p;
        p.addTriangle (0.08f, -0.46f, 0.52f, -0.46f, 0.30f, -0.16f);
        return p;
    }

    class SymbolTypeface : public juce::CustomTypeface
    {
    public:
        SymbolTypeface()
        {
            // The ascent is 0.8 of the height; the space is the default character.
            setCharacteristics ("VYR Symbols", 0.8f, false, false, ' ');
            addGlyph (' ', {}, 0.25f);
            // The last argument is the advance: this shape ends at x = 0.70 and the next glyph
            // starts at 0.72.
            addGlyph (sparkle, makeSparkle(), 0.72f);
            addGlyph (checkMark, makeCheckMark(), 0.70f);
            addGlyph (smallDownTriangle, makeDownTriangle(), 0.60f);
        }
    };
} // namespace

// Keep this list in step with the glyphs added in SymbolTypeface.
bool isKitSymbol (juce::juce_wchar character) noexcept
{
    return character == sparkle || character == checkMark || character == smallDownTriangle;
}

juce::Font symbolFontLike (const juce::Font& font)
{
    // Created on the first call and shared by the fonts made later.
    static juce::Typeface::Ptr symbols = new SymbolTypeface();
    return juce::Font (symbols).withHeight (font.getHeight()).withHorizontalScale (font.getHorizontalScale());
}
} // namespace vyr
