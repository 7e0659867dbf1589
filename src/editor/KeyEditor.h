#pragma once

#include "editor/KeyContent.h"
#include "kit/ScaledEditor.h"

#include <memory>

class KeyProcessor;

// The plug-in window: the kit's scaled editor showing one KeyContent, ticked every 33 ms.
class KeyEditor : public vyr::vyr_default::ScaledEditor
{
public:
    explicit KeyEditor (KeyProcessor& keyProcessor);
    ~KeyEditor() override;

    void timerTick() override;

    // The editor's accent pair, violet and pink, for every kit drawing from now on.
    static void installAccentColours();

    KeyContent& getKeyContent() noexcept { return *keyContent; }

private:
    void applyTheme();

    std::unique_ptr<KeyContent> keyContent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyEditor)
};
