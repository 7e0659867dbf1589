#include "editor/KeyEditor.h"

#include "kit/KitGraphics.h"
#include "processor/KeyProcessor.h"

KeyEditor::KeyEditor (KeyProcessor& keyProcessor)
    : ScaledEditor (keyProcessor)
{
    installAccentColours();
    vyr::applyThemeColours (getLookAndFeel()); // the base's kit look and feel, set on this editor

    keyContent = std::make_unique<KeyContent> (keyProcessor, [this]
                                               { applyTheme(); });
    setContent (keyContent.get());
}

KeyEditor::~KeyEditor()
{
    // No more ticks into a content that is going away. A pending window-size save is written
    // by the base's destructor, from the editor's own size, so it does not need the content.
    stopTimer();
    removeChildComponent (keyContent.get());
    keyContent.reset();
}

void KeyEditor::installAccentColours()
{
    auto& accents = vyr::accentColours();
    accents[0] = juce::Colour (0xff8b5cff);
    accents[1] = juce::Colour (0xffff4fd8);
}

void KeyEditor::timerTick()
{
    keyContent->tick();
}

void KeyEditor::applyTheme()
{
    vyr::applyThemeColours (getLookAndFeel());
    sendLookAndFeelChange();
    repaint();

    if (keyContent != nullptr)
        vyr::repaintTree (*keyContent);
}
