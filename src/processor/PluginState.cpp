#include "processor/KeyProcessor.h"

#include "base/Version.h"
#include "engine/KeyVocabulary.h"
#include "processor/StrictXml.h"

#include <cmath>
#include <limits>

namespace
{
constexpr const char* stateType = "VYRKEY";
constexpr const char* profileProperty = "engineProfile";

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

// Optional sign, digits with at most one decimal point, optional exponent: the way numbers
// are written into a state. Text such as "abc" or "" would otherwise read as 0.
bool isDecimalNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();
    auto skipDigits = [&p]
    {
        int count = 0;
        for (; p.isDigit(); ++p)
            ++count;
        return count;
    };

    if (*p == '+' || *p == '-')
        ++p;

    int digits = skipDigits();
    if (*p == '.')
    {
        ++p;
        digits += skipDigits();
    }

    if (digits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        if (skipDigits() == 0)
            return false;
    }

    return p.isEmpty();
}

// A parameter value that is not a number would reach the audio thread as NaN or as an
// arbitrary 0; without it the parameter falls back to its default.
void dropParameterValuesThatAreNotNumbers (juce::ValueTree& tree)
{
    for (auto child : tree)
    {
        const auto& value = child.getProperty ("value");
        if (value.isVoid())
            continue;

        if (! isDecimalNumber (value.toString()) || ! std::isfinite ((double) value))
            child.removeProperty ("value", nullptr);
    }
}

// The framework writes a parameter's value into its child only when it changes, so a child
// restored without a value (or with one that was not a number) would be saved without the
// value the parameter uses.
void writeEveryParameterValue (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : state)
        if (auto* value = parameters.getRawParameterValue (child.getProperty ("id").toString()))
            if (! child.hasProperty ("value"))
                child.setProperty ("value", value->load(), nullptr);
}
} // namespace

void KeyProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    writeEveryParameterValue (state, parameters);
    state.setProperty ("preset", presets.currentName, nullptr);
    state.setProperty ("version", vyr::productVersion, nullptr);

    const auto snapshot = engine.readSnapshot();
    state.setProperty ("lastKey", snapshot.key, nullptr);
    state.setProperty ("lastScore", (double) snapshot.score, nullptr);
    state.setProperty ("lastBpm", (double) snapshot.bpm, nullptr);

    // Only a refined state says so: a classic one stays exactly as it always was.
    if (engine.getProfile() == EngineProfile::refined)
        state.setProperty (profileProperty, profileName (EngineProfile::refined), nullptr);
    else
        state.removeProperty (profileProperty, nullptr);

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

    // No reset: the key restored below stays on show under the restored rules.
    const bool refined = tree.getProperty (profileProperty).toString() == profileName (EngineProfile::refined);
    engine.setProfile (refined ? EngineProfile::refined : EngineProfile::classic);

    const int key = savedKey (tree.getProperty ("lastKey"));
    if (key >= 0 && key < numKeys)
    {
        const auto score = savedNumber (tree, "lastScore", 0.0f, 1.0f);
        const auto bpm = savedNumber (tree, "lastBpm", 0.0f, std::numeric_limits<float>::max());
        const juce::ScopedLock lock (getCallbackLock());
        engine.restoreResult (key, score, bpm);
    }

    dropParameterValuesThatAreNotNumbers (tree);
    parameters.replaceState (tree);
}
