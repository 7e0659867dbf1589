#include "processor/KeyProcessor.h"

// The saved state is filled in with the state work; until then the host gets nothing.
void KeyProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void KeyProcessor::setStateInformation (const void*, int)
{
}
