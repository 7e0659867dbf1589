/*
 * Scales a fixed layout to the window and remembers the window's width. The constructor loads the
 * theme, then setContent restores the width and starts the timer. From then on each resize
 * rescales the content and arms a countdown, which the timer callbacks run down until the width is
 * written.
 */
#include "kit/ScaledEditor.h"

#include "kit/Theme.h"
#include "kit/ThemeFile.h"
#include "kit/WindowSizeFile.h"

namespace vyr::vyr_default
{
ScaledEditor::ScaledEditor (juce::AudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit)
{
    applyThemeColours (lookAndFeel);
    readThemeFile();
    // Reading the file may have changed the theme flag, so the colours are pushed again.
    applyThemeColours (lookAndFeel);
    setLookAndFeel (&lookAndFeel);
}

ScaledEditor::~ScaledEditor()
{
    stopTimer();

    // Closing the window before the countdown ends would otherwise lose the last width.
    if (savePending)
        writeSavedWindowWidth (getWidth());

    // The lookAndFeel member is destroyed before the base component, so the component must let go
    // of it first.
    setLookAndFeel (nullptr);
}

void ScaledEditor::setContent (juce::Component* c)
{
    content = c;

    if (content != nullptr)
        addAndMakeVisible (content);

    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);

    if (auto* bounds = getConstrainer())
        bounds->setFixedAspectRatio ((double) designWidth / (double) designHeight);

    // The size restored here schedules no save: restored is still false.
    const int width = readSavedWindowWidth();
    const int height = juce::roundToInt ((float) width * (float) designHeight / (float) designWidth);
    setSize (width, height);

    restored = true;
    startTimer (timerIntervalMs);
}

void ScaledEditor::paint (juce::Graphics& g)
{
    g.fillAll (palette().background);
}

void ScaledEditor::resized()
{
    if (content == nullptr)
        return;

    content->setBounds (0, 0, designWidth, designHeight);
    // The content keeps its design size and only the transform changes: a 1650 wide window shows
    // it at 1.5.
    content->setTransform (juce::AffineTransform::scale ((float) getWidth() / (float) designWidth));

    if (restored)
        scheduleSave();
}

void ScaledEditor::timerCallback()
{
    timerTick();
    advanceSaveCountdown();
}

void ScaledEditor::scheduleSave()
{
    savePending = true;
    // Each resize restarts the countdown, so a drag writes nothing until it pauses for 30 ticks.
    saveCountdown = saveDelayTicks;
}

void ScaledEditor::advanceSaveCountdown()
{
    if (! savePending || saveCountdown <= 0)
        return;

    if (--saveCountdown == 0)
    {
        writeSavedWindowWidth (getWidth());
        savePending = false;
    }
}
} // namespace vyr::vyr_default
