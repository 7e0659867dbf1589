/*
 * Drawing helpers shared across the kit: a theme-dependent pill, the brand gradient and a
 * recursive repaint. They keep no state; the pill reads the theme flag once per call, so its fill
 * and outline agree.
 */
#include "kit/Drawing.h"

#include "kit/Theme.h"

namespace vyr
{
void drawGlassPill (juce::Graphics& g, juce::Rectangle<float> r)
{
    const bool light = lightTheme.load();
    // Half the height as radius turns the short ends into semicircles.
    const float corner = r.getHeight() / 2.0f;

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (light ? 0x99 : 0x0f)));
    g.fillRoundedRectangle (r, corner);

    const juce::Rectangle<float> outline (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (r.getWidth() - 1.0f, 0.0f), juce::jmax (r.getHeight() - 1.0f, 0.0f));
    g.setColour (light ? juce::Colour (0x29503c8c) : juce::Colours::white.withAlpha ((juce::uint8) 0x24));
    g.drawRoundedRectangle (outline, corner, 1.0f);
}

juce::ColourGradient brandGradient (float x1, float y1, float x2, float y2)
{
    juce::ColourGradient gradient (juce::Colour (0xff3ff0ff), x1, y1, juce::Colour (0xffffd166), x2, y2, false);
    gradient.addColour (0.42, juce::Colour (0xff8b5cff));
    gradient.addColour (0.72, juce::Colour (0xffff4fd8));
    return gradient;
}

void repaintTree (juce::Component& component)
{
    component.repaint();

    // Descends depth first, so grandchildren are marked as well as direct children.
    for (auto* child : component.getChildren())
        repaintTree (*child);
}
} // namespace vyr
