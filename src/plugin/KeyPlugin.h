#pragma once

#include "processor/KeyProcessor.h"

// The plug-in as hosts load it: the processor with its window.
class KeyPlugin final : public KeyProcessor
{
public:
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
};
