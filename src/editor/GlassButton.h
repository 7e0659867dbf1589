#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// True when a mouse release lies on the component: a press dragged off and released
// outside is not a click.
inline bool isReleaseInside (const juce::Component& component, const juce::MouseEvent& event)
{
    return component.getLocalBounds().contains (event.getPosition());
}

// The pill-shaped push button of the bottom row, in the translucent glass style or the
// filled violet-to-pink accent style.
class GlassButton : public juce::Component
{
public:
    GlassButton (juce::String text, bool accent);

    std::function<void()> onClick;

    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

private:
    void paintAccentFace (juce::Graphics& g, float width, float height, bool hovering);
    void paintGlassFace (juce::Graphics& g, float width, float height, bool hovering);

    juce::String text;
    bool accent = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassButton)
};
