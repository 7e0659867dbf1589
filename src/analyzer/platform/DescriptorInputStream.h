#pragma once

#include <juce_core/juce_core.h>

// A JUCE input stream over an open file descriptor that it does not own, reading with
// pread so that its position is its own.
class DescriptorInputStream : public juce::InputStream
{
public:
    DescriptorInputStream (int descriptor, juce::int64 size);

    juce::int64 getTotalLength() override { return size; }
    bool isExhausted() override { return position >= size; }
    int read (void* destination, int bytes) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;

private:
    const int descriptor;
    const juce::int64 size;
    juce::int64 position = 0;
};
