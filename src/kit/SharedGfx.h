#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyr
{
// The kit's process-wide graphics: the embedded Poppins typefaces and the two logo slots,
// which the editor fills on its first paint and keeps for the rest of the process.
class SharedGfx : public juce::DeletedAtShutdown
{
public:
    SharedGfx();
    ~SharedGfx() override;

    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr medium;
    juce::Typeface::Ptr bold;
    // How much taller than asked a font of each typeface must be here to come out the
    // size it has on Linux (1 but on Windows, whose font back-end measures differently).
    float regularHeightScale = 1.0f;
    float mediumHeightScale = 1.0f;
    float boldHeightScale = 1.0f;
    // The share of a font's height above the baseline, as FreeType measures it.
    float regularAscent = 0.75f;
    float mediumAscent = 0.75f;
    float boldAscent = 0.75f;
    juce::Image logo;
    juce::Image logoTinted;

    JUCE_DECLARE_SINGLETON (SharedGfx, false)
    JUCE_DECLARE_NON_COPYABLE (SharedGfx)
};

// Weights of the kit's fonts; any value of 2 or more means bold.
enum FontWeight
{
    regular = 0,
    medium = 1,
    bold = 2
};

// The kit's font of that weight and height (JUCE font height units). The weight is carried
// by the typeface itself, so the font has no bold or italic flag of its own.
juce::Font makeFont (float height, int weight);

// A kit font's height, ascent and descent as the window was designed with them (FreeType's
// measure, which is JUCE's on Linux), whatever the platform's own measure of the font is.
// Other fonts give JUCE's own figures.
float designHeightOf (const juce::Font& font);
float designAscentOf (const juce::Font& font);
float designDescentOf (const juce::Font& font);
} // namespace vyr
