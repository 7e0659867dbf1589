/*
 * Parses stored JSON text back into a snapshot or its beat evidence. Single values are converted
 * straight from the parsed object, lists go through readArray and readOrbit, which check their
 * shape, and withinRanges then judges the filled snapshot. Both parse functions write to the
 * caller's object only after everything has passed, so on false it keeps what it had.
 */
#include "analyzer/output/SnapshotJson.h"

#include "analyzer/db/ResultRanges.h"

#include <juce_core/juce_core.h>

#include <limits>

namespace
{
float floatOf (const juce::var& value)
{
    // A void value stands for a JSON null and also for a member that is absent, since the lookups
    // use void as their default.
    return value.isVoid() ? std::numeric_limits<float>::quiet_NaN() : (float) (double) value;
}

template <typename Value, typename Convert>
bool readArray (const juce::var& list, Value* values, int count, Convert convert)
{
    const auto* array = list.getArray();

    // The length must match exactly, and it is checked before anything is written to values.
    if (array == nullptr || array->size() != count)
        return false;

    for (int i = 0; i < count; ++i)
        values[i] = convert (array->getReference (i));

    return true;
}

bool readOrbit (const juce::var& list, KeySnapshot& snapshot)
{
    const auto* entries = list.getArray();

    // A shorter list is fine and leaves the remaining entries as they were; a longer one would
    // overrun the array.
    if (entries == nullptr || entries->size() > KeySnapshot::maxOrbitEntries)
        return false;

    for (int i = 0; i < entries->size(); ++i)
    {
        const auto* pair = entries->getReference (i).getArray();

        if (pair == nullptr || pair->size() != 2)
            return false;

        snapshot.orbit[i] = { floatOf (pair->getReference (0)), (int) pair->getReference (1) };
    }

    return true;
}

bool withinRanges (const KeySnapshot& s)
{
    using namespace resultranges;
    bool keys = isKey (s.key) && isKey (s.keyHint);

    for (const int key : s.altKeys)
        keys = keys && isKey (key);

    // This covers the whole array, including entries the text did not fill, so their default key
    // has to pass isKey too.
    for (const auto& entry : s.orbit)
        keys = keys && isKey (entry.key);

    return keys && isTempo (s.bpm) && isShare (s.certainty) && isSeconds (s.activeSeconds) && s.orbitCount >= 0;
}
} // namespace

bool parseSnapshotJson (const std::string& text, KeySnapshot& snapshot)
{
    juce::var parsed;

    if (juce::JSON::parse (juce::String::fromUTF8 (text.data(), (int) text.size()), parsed).failed() || ! parsed.isObject())
        return false;

    const auto field = [&parsed] (const char* name)
    { return parsed.getProperty (name, juce::var()); };
    const auto toInt = [] (const juce::var& v)
    { return (int) v; };

    // Filled as a local copy, because a later check can still reject the text when some fields are
    // already set.
    KeySnapshot s;
    s.key = (int) field ("key");
    s.score = floatOf (field ("score"));
    s.certainty = floatOf (field ("certainty"));
    s.confirmed = (bool) field ("confirmed");
    s.bpm = floatOf (field ("bpm"));
    s.activeSeconds = floatOf (field ("activeSeconds"));
    s.inputLevel = floatOf (field ("inputLevel"));
    s.lowEnergyRatio = floatOf (field ("lowEnergyRatio"));
    s.keyHint = (int) field ("keyHint");
    s.vocalLike = (bool) field ("vocalLike");
    s.orbitCount = (int) field ("orbitCount");

    // The order matters: withinRanges comes last because it reads the arrays the earlier calls
    // fill. The presence of "key" is asked for separately, since an absent member converts to 0
    // and would look like a value.
    const bool complete = readArray (field ("altKeys"), s.altKeys, 3, toInt)
                          && readArray (field ("altScores"), s.altScores, 3, floatOf)
                          && readArray (field ("chroma"), s.chroma, 12, floatOf)
                          && readArray (field ("chordShare"), s.chordShare, 24, floatOf)
                          && readOrbit (field ("orbit"), s) && parsed.hasProperty ("key") && parsed.hasProperty ("bpm")
                          && withinRanges (s);

    if (complete)
        snapshot = s;

    return complete;
}

bool parseBeatEvidence (const std::string& text, BeatEvidence& beat)
{
    juce::var parsed;
    float evidence[2] {};

    // Text that parses but is no object has no such property, so readArray gets a void value and
    // returns false.
    if (juce::JSON::parse (juce::String::fromUTF8 (text.data(), (int) text.size()), parsed).failed()
        || ! readArray (parsed.getProperty ("beatEvidence", juce::var()), evidence, 2, floatOf))
        return false;

    beat = { evidence[0], evidence[1] };
    return true;
}
