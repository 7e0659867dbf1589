#pragma once

#include "display/DisplayState.h"
#include "editor/LogoImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The painting of the editor content that is not a child component, in paint order:
// background, header (logo, title, its subtitle), the key display on the left; the toast
// is painted over the children.
namespace keydisplay
{
// The static sky: the theme's fill, four soft colour glows and 160 seeded stars.
juce::Image makeBackground (int width, int height, bool light);

// The logo recoloured for the light theme: hue and alpha kept, saturation x 1.4 (at most 1),
// brightness x 0.55.
juce::Image tintLogo (const juce::Image& logo);

void paintHeader (juce::Graphics& g, LogoImage& logoImage);
void paintKeyDisplay (juce::Graphics& g, const DisplayState& state);
void paintToast (juce::Graphics& g, const juce::String& text, double toastSeconds);
} // namespace keydisplay
