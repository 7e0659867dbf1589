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
} // namespace vyr
