#include "processor/KeyProcessor.h"

#include "base/Version.h"
#include "engine/KeyVocabulary.h"
#include "processor/StrictXml.h"

#include <cmath>
#include <limits>

namespace
{
constexpr const char* stateType = "VYRKEY";

// A key saved by this processor is a plain integer; anything else restores no key.
int savedKey (const juce::var& value)
{
    if (value.isVoid())
        return -1;

    const auto text = value.toString().trim();
    const auto digits = text.substring (text.startsWithChar ('-') ? 1 : 0);
    if (digits.isEmpty() || digits.length() > 4 || ! digits.containsOnly ("0123456789"))
        return -1;

    return text.getIntValue();
}

float savedNumber (const juce::ValueTree& tree, const char* property, float lowest, float highest)
{
    const double value = tree.getProperty (property, 0.0);
    return std::isfinite (value) ? (float) juce::jlimit ((double) lowest, (double) highest, value) : 0.0f;
}

// A parameter value that is not a number would reach the audio thread as NaN; without it
// the parameter falls back to its default.
void dropNonFiniteParameterValues (juce::ValueTree& tree)
{
    for (auto child : tree)
    {
        const auto& value = child.getProperty ("value");
        if (! value.isVoid() && ! std::isfinite ((double) value))
            child.removeProperty ("value", nullptr);
    }
}
} // namespace

void KeyProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    state.setProperty ("preset", presets.currentName, nullptr);
    state.setProperty ("version", vyr::productVersion, nullptr);

    const auto snapshot = engine.readSnapshot();
    state.setProperty ("lastKey", snapshot.key, nullptr);
    state.setProperty ("lastScore", (double) snapshot.score, nullptr);
    state.setProperty ("lastBpm", (double) snapshot.bpm, nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void KeyProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = readStrictBinaryXml (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType))
        return;

    // The live tree keeps one spelling of its type whatever the saved root said.
    xml->setTagName (stateType);
    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid())
        return;

    presets.currentName = tree.getProperty ("preset", "Default").toString();

    const int key = savedKey (tree.getProperty ("lastKey"));
    if (key >= 0 && key < numKeys)
    {
        const auto score = savedNumber (tree, "lastScore", 0.0f, 1.0f);
        const auto bpm = savedNumber (tree, "lastBpm", 0.0f, std::numeric_limits<float>::max());
        const juce::ScopedLock lock (getCallbackLock());
        engine.restoreResult (key, score, bpm);
    }

    dropNonFiniteParameterValues (tree);
    parameters.replaceState (tree);
}
