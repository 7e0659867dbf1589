#pragma once

#include "display/DisplayState.h"
#include "display/Glow.h"
#include "editor/GlassButton.h"
#include "editor/GlassSource.h"
#include "editor/LogoImage.h"
#include "editor/OrbButton.h"
#include "kit/IconButton.h"
#include "kit/PresetBox.h"
#include "kit/ThemeToggle.h"
#include "views/HelixView.h"
#include "views/OrbitView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

class KeyProcessor;

// Everything the window shows, laid out on the fixed 1100 x 700 design canvas: the key
// display it paints itself, the views and controls it places, the tick that polls the
// processor and drives every animation, and the user actions with their toasts.
class KeyContent : public juce::Component
{
public:
    static constexpr int designWidth = 1100;
    static constexpr int designHeight = 700;
    static constexpr double tickSeconds = 1.0 / 30.0;
    static constexpr double toastDuration = 1.8;
    static constexpr int contextMenuReset = 1;
    static constexpr int contextMenuRefined = 2;
    static constexpr int contextMenuWebsite = 5;

    KeyContent (KeyProcessor& processor, std::function<void()> onThemeChanged);
    ~KeyContent() override;

    void tick();
    void showToast (const juce::String& text);

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    // The user actions, as the controls run them.
    void toggleListening();
    void requestReset();
    void copyKey();
    void sendKey();
    void openPresetMenu();
    juce::PopupMenu makeContextMenu();
    void openContextMenu();
    void handleContextMenuResult (int result);

    // Where the tick takes its results from; the processor's engine unless replaced, so that
    // tools and tests can show synthetic results.
    // Synthetic results stand for audio heard: the window stops watching the input.
    using ResultReader = std::function<void (KeySnapshot&)>;
    void setResultReader (ResultReader reader);

    // How many audio blocks have come in so far (the processor's count unless replaced).
    // When it stands still for inputGraceSeconds, the orb says that nothing is coming in.
    static constexpr double inputGraceSeconds = 1.0;
    using ArrivalReader = std::function<std::uint32_t()>;
    void setArrivalReader (ArrivalReader reader);
    bool isInputMissing() const noexcept { return inputMissing; }

    const DisplayState& getDisplayState() const noexcept { return state; }
    const juce::String& getToastText() const noexcept { return toastText; }
    double getToastSeconds() const noexcept { return toastSeconds; }
    const vyr::vyr_default::PresetBox& getPresetBox() const noexcept { return presetBox; }

private:
    void readResult();
    void followInput();
    void advanceClocks();
    void followPresetName();
    void wireControls();

    KeyProcessor& processor;
    DisplayState state;

    HelixView helixView;
    OrbitView orbitView;
    OrbButton orbButton;
    GlassSource sourceSelector;
    GlassButton resetButton;
    GlassButton copyButton;
    GlassButton sendButton;
    vyr::vyr_default::PresetBox presetBox;
    vyr::vyr_default::ThemeToggle themeToggle;
    vyr::vyr_default::IconButton menuButton;

    juce::Image backgroundCache;
    LogoImage logoImage;
    juce::SharedResourcePointer<GlowCache> glowCache;
    juce::String toastText;
    double toastSeconds = 0.0;
    int tickCounter = 0;
    bool hadKey = false;

    std::function<void()> onThemeChanged;
    ResultReader resultReader;
    ArrivalReader arrivalReader;
    std::uint32_t arrivals = 0;
    double secondsWithoutInput = 0.0;
    bool inputMissing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyContent)
};
