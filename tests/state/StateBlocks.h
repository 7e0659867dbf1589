/*
 * Produces saved-state blocks, feeds them to a processor and records what the processor looks
 * like. save and restore use the plugin's own state calls, while binaryOf and setStoredLength make
 * blocks whose header need not match their text. An Observed taken before a restore can be
 * compared with one taken after it to see whether anything changed.
 */
#pragma once

#include "processor/KeyProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Builders and observers for saved-state tests.
namespace stateBlocks
{
constexpr juce::uint32 magic = 0x21324356;

inline juce::MemoryBlock save (KeyProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline void restore (KeyProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// The framework's binary form around any text, with the stored length given or exact.
inline juce::MemoryBlock binaryOf (const juce::String& text, juce::int64 storedLength = -1)
{
    // sizeInBytes counts the terminating zero, hence the - 1. For "<A/>" the exact length is 4 and
    // the block has 4 + 4 + 4 + 1 = 13 bytes. A storedLength of 0 is written as 0; only negative
    // values mean exact.
    const auto utf8 = text.toUTF8();
    const auto length = (juce::uint32) (storedLength >= 0 ? storedLength : (juce::int64) utf8.sizeInBytes() - 1);

    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    out.writeInt ((int) length);
    out.write (utf8.getAddress(), utf8.sizeInBytes() - 1);
    out.writeByte (0);
    return out.getMemoryBlock();
}

// Overwrites bytes 4 to 7, just after the magic number, low byte first as writeInt stores them. A
// block shorter than 8 bytes is left as it is.
inline void setStoredLength (juce::MemoryBlock& block, juce::uint32 length)
{
    if (block.getSize() >= 8)
        for (int i = 0; i < 4; ++i)
            block[(size_t) (4 + i)] = (char) ((length >> (8 * i)) & 0xff);
}

inline void restoreKeyShown (KeyProcessor& processor, int key, float score, float bpm)
{
    // Audio callbacks run under this same lock, so none can see the engine halfway through the
    // change.
    const juce::ScopedLock lock (processor.getCallbackLock());
    processor.engine.restoreResult (key, score, bpm);
}

// Everything a restore may change.
struct Observed
{
    float sourceValue = 0, listenValue = 0;
    juce::String presetName, tree;
    int key = -1;
    float score = 0, certainty = 0, bpm = 0;
    bool confirmed = false;

    static Observed of (KeyProcessor& processor)
    {
        Observed o;
        // These are normalised values from 0 to 1, not the plain ones.
        o.sourceValue = processor.parameters.getParameter ("source")->getValue();
        o.listenValue = processor.parameters.getParameter ("listen")->getValue();
        o.presetName = processor.presets.currentName;
        o.tree = processor.parameters.copyState().toXmlString();
        // Read once, so all the result fields belong to the same snapshot.
        const auto snapshot = processor.engine.readSnapshot();
        o.key = snapshot.key;
        o.score = snapshot.score;
        o.certainty = snapshot.certainty;
        o.bpm = snapshot.bpm;
        o.confirmed = snapshot.confirmed;
        return o;
    }

    juce::String describe() const
    {
        return juce::String (sourceValue) + " " + juce::String (listenValue) + " " + presetName + " key " + juce::String (key)
               + " " + juce::String (score) + " " + juce::String (certainty) + " " + juce::String (bpm) + " "
               + juce::String ((int) confirmed) + "\n" + tree;
    }

    // Floats are compared exactly, since an untouched value needs no tolerance. A NaN in a float
    // field makes even two identical records unequal.
    bool operator== (const Observed& other) const
    {
        return sourceValue == other.sourceValue && listenValue == other.listenValue && presetName == other.presetName
               && tree == other.tree && key == other.key && score == other.score && certainty == other.certainty
               && bpm == other.bpm && confirmed == other.confirmed;
    }
};
} // namespace stateBlocks
