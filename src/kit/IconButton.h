#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vyr::vyr_default
{
// A small square button showing a gear or a chevron; a release inside calls onClick.
class IconButton : public juce::Component
{
public:
    static constexpr int chevronLeft = 0;
    static constexpr int chevronRight = 1;
    static constexpr int gear = 2;

    IconButton();

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    std::function<void()> onClick;
    int icon = gear;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
} // namespace vyr::vyr_default
