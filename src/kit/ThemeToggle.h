#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vyr::vyr_default
{
// The sun/moon switch: a click flips the process-wide theme, stores it in the theme file and
// calls onChange, whose handler re-applies the theme colours and repaints the window.
class ThemeToggle : public juce::Component
{
public:
    ThemeToggle();

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    std::function<void()> onChange;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeToggle)
};
} // namespace vyr::vyr_default
