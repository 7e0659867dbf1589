#pragma once

#include "processor/KeyProcessor.h"

#include <juce_core/juce_core.h>

// Small helpers shared by the state, preset and export tests.
inline float plainValueOf (KeyProcessor& processor, const char* id)
{
    auto* parameter = processor.parameters.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

inline void setPlain (KeyProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Makes a folder impossible to create by putting a plain file where it should be.
inline void blockWithPlainFile (const juce::File& folderPath)
{
    folderPath.getParentDirectory().createDirectory();
    folderPath.replaceWithText ("in the way");
}

inline juce::String fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block.toString();
}
