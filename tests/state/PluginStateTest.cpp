/*
 * Checks how a KeyProcessor's state is written to a binary block and read back. Tests either save
 * one processor and restore into another, or wrap hand-written XML with binaryOf and restore that.
 * They then look at the parameters, the preset name and the engine's snapshot, since a restore
 * reaches all three. Damaged blocks are judged by comparing an Observed taken before with one
 * taken after, and the last test checks that a restore respects the callback lock.
 */
#include "StateBlocks.h"
#include "StateTestSupport.h"
#include "base/Version.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace stateBlocks;

namespace
{
// JUCE's own reader parses the block, so the saved layout has to be the one JUCE uses. The result
// is null when it cannot be parsed.
std::unique_ptr<juce::XmlElement> savedXml (KeyProcessor& processor)
{
    const auto block = save (processor);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// Both values differ from a new processor's, which has source 0 and listen 1, so a test can tell
// whether the text was applied. The attributes go in verbatim, which lets callers leave them out
// or spell them badly.
juce::String stateText (const juce::String& rootAttributes, const juce::String& root = "VYRKEY")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root + " " + rootAttributes
           + "><PARAM id=\"source\" value=\"2.0\"/><PARAM id=\"listen\" value=\"0.0\"/></" + root + ">";
}
} // namespace

TEST (PluginState, SaveRightAfterConstruction)
{
    KeyProcessor processor;
    const auto block = save (processor);

    // Nine bytes surround the text: four of magic, four of length and a closing zero. A block of
    // 300 bytes therefore stores the length 291, and its text starts at byte 8.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), magic);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) block.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto xml = savedXml (processor);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VYRKEY");
    ASSERT_EQ (xml->getNumAttributes(), 5);
    // The order of the attributes is checked too, not just their presence.
    const char* names[] = { "preset", "version", "lastKey", "lastScore", "lastBpm" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (xml->getAttributeName (i), names[i]);
    EXPECT_EQ (xml->getStringAttribute ("preset"), "Default");
    EXPECT_EQ (xml->getStringAttribute ("version"), vyr::productVersion);
    // -1 stands for no key.
    EXPECT_EQ (xml->getStringAttribute ("lastKey"), "-1");
    // The fallback of -1.0 tells a missing attribute from a stored zero.
    EXPECT_EQ (xml->getDoubleAttribute ("lastScore", -1.0), 0.0);
    EXPECT_EQ (xml->getDoubleAttribute ("lastBpm", -1.0), 0.0);

    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildByAttribute ("id", "source")->getDoubleAttribute ("value", -1.0), 0.0);
    EXPECT_EQ (xml->getChildByAttribute ("id", "listen")->getDoubleAttribute ("value", -1.0), 1.0);
    for (auto* child : xml->getChildIterator())
        EXPECT_EQ (child->getTagName(), "PARAM");

    // Only the copy carries the extra properties.
    EXPECT_FALSE (processor.parameters.state.hasProperty ("preset"));
    EXPECT_FALSE (processor.parameters.state.hasProperty ("lastKey"));
}

TEST (PluginState, SaveAndRestoreIntoANewProcessor)
{
    KeyProcessor original;
    setPlain (original, "source", 1.0f);
    setPlain (original, "listen", 0.0f);
    original.presets.currentName = "Lead";
    restoreKeyShown (original, 21, 0.8f, 98.5f);
    const auto block = save (original);

    KeyProcessor restored;
    restore (restored, block);
    EXPECT_EQ (plainValueOf (restored, "source"), 1.0f);
    EXPECT_EQ (plainValueOf (restored, "listen"), 0.0f);
    // The raw value is checked apart from the parameter, as it has to follow the restore as well.
    EXPECT_EQ (*restored.listenValue, 0.0f);
    EXPECT_EQ (restored.presets.currentName, "Lead");

    const auto snapshot = restored.engine.readSnapshot();
    EXPECT_EQ (snapshot.key, 21);
    EXPECT_FLOAT_EQ (snapshot.score, 0.8f);
    // The state has one score attribute and none for certainty, so both come from lastScore.
    EXPECT_FLOAT_EQ (snapshot.certainty, 0.8f);
    EXPECT_FLOAT_EQ (snapshot.bpm, 98.5f);
    EXPECT_TRUE (snapshot.confirmed);

    // The live tree keeps what came with it, and the next save gives the same state back.
    EXPECT_EQ (restored.parameters.state["preset"].toString(), "Lead");
    // The blocks are compared byte for byte, so attribute order and number spelling must survive
    // the round trip.
    EXPECT_EQ (save (restored), block);
}

TEST (PluginState, LastKeyOutsideTheKeysRestoresParametersOnly)
{
    // 24 and -1 lie outside the keys, and the empty entry leaves the attribute out. "3x" must not
    // pass as key 3, nor "1.5e3" as key 1: the whole text has to be a valid key.
    const char* lastKeys[] = { "lastKey=\"24\"", "lastKey=\"-1\"", "", "lastKey=\"abc\"", "lastKey=\"3x\"", "lastKey=\"99999999999999\"", "lastKey=\"1.5e3\"" };
    for (const char* lastKey : lastKeys)
    {
        SCOPED_TRACE (lastKey);
        const auto block = binaryOf (stateText (juce::String ("preset=\"Pad\" ") + lastKey + " lastScore=\"0.9\" lastBpm=\"120.0\""));

        KeyProcessor fresh;
        restore (fresh, block);
        EXPECT_EQ (plainValueOf (fresh, "source"), 2.0f);
        EXPECT_EQ (plainValueOf (fresh, "listen"), 0.0f);
        EXPECT_EQ (fresh.presets.currentName, "Pad");
        EXPECT_EQ (fresh.engine.readSnapshot().key, -1);
        EXPECT_EQ (fresh.engine.readSnapshot().bpm, 0.0f);

        // A key already shown stays, with its tempo: without a valid key the block's score of 0.9
        // and tempo of 120 are ignored too.
        KeyProcessor showingAKey;
        restoreKeyShown (showingAKey, 7, 0.6f, 90.0f);
        restore (showingAKey, block);
        EXPECT_EQ (showingAKey.engine.readSnapshot().key, 7);
        EXPECT_EQ (showingAKey.engine.readSnapshot().bpm, 90.0f);
    }
}

TEST (PluginState, ScoreAndTempoFallBackToZero)
{
    // A tempo outside 30..300 BPM is no tempo; certainty never exceeds the engine's 0.99.
    struct Case
    {
        const char* attributes;
        float score, certainty, bpm;
    };
    // A score of 7 is limited to 1, which gives certainty 0.99, while "nan" counts as 0. For the
    // tempo 29.5 falls just below the range and becomes 0, but 300 is still inside. The key is
    // restored in every case.
    const Case cases[] = {
        { "lastKey=\"4\"", 0.0f, 0.0f, 0.0f },
        { "lastKey=\"4\" lastScore=\"0.7\"", 0.7f, 0.7f, 0.0f },
        { "lastKey=\"4\" lastBpm=\"120\"", 0.0f, 0.0f, 120.0f },
        { "lastKey=\"4\" lastScore=\"nan\" lastBpm=\"inf\"", 0.0f, 0.0f, 0.0f },
        { "lastKey=\"4\" lastScore=\"7\" lastBpm=\"-80\"", 1.0f, 0.99f, 0.0f },
        { "lastKey=\"4\" lastScore=\"1e300\" lastBpm=\"1e300\"", 1.0f, 0.99f, 0.0f },
        { "lastKey=\"4\" lastScore=\"0.5\" lastBpm=\"99999999\"", 0.5f, 0.5f, 0.0f },
        { "lastKey=\"4\" lastScore=\"0.5\" lastBpm=\"29.5\"", 0.5f, 0.5f, 0.0f },
        { "lastKey=\"4\" lastScore=\"0.5\" lastBpm=\"300\"", 0.5f, 0.5f, 300.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        KeyProcessor processor;
        restore (processor, binaryOf (stateText (c.attributes)));
        const auto snapshot = processor.engine.readSnapshot();
        EXPECT_EQ (snapshot.key, 4);
        EXPECT_TRUE (snapshot.confirmed);
        EXPECT_EQ (snapshot.score, c.score);
        EXPECT_EQ (snapshot.certainty, c.certainty);
        EXPECT_EQ (snapshot.bpm, c.bpm);
    }
}

TEST (PluginState, MissingPresetNameMeansDefault)
{
    KeyProcessor processor;
    // A preset is applied first, so the restore has an earlier choice to replace.
    processor.presets.applyFactory (2);
    restore (processor, binaryOf (stateText ("lastKey=\"-1\"")));
    EXPECT_EQ (processor.presets.currentName, "Default");
    EXPECT_EQ (plainValueOf (processor, "source"), 2.0f);
    EXPECT_EQ (plainValueOf (processor, "listen"), 0.0f);
}

TEST (PluginState, RootNameIgnoresCaseOnly)
{
    KeyProcessor lower;
    restore (lower, binaryOf (stateText ("preset=\"Low\"", "vyrkey")));
    EXPECT_EQ (lower.presets.currentName, "Low");
    EXPECT_EQ (plainValueOf (lower, "source"), 2.0f);
    // The root name is written in its own spelling again, not in the one that was read.
    EXPECT_EQ (savedXml (lower)->getTagName(), "VYRKEY");

    KeyProcessor other;
    const auto before = Observed::of (other);
    restore (other, binaryOf (stateText ("preset=\"Other\"", "VYRTUNE")));
    // Under a foreign root nothing is taken, neither the preset name nor the parameters.
    EXPECT_TRUE (Observed::of (other) == before);
}

TEST (PluginState, ParameterValueThatIsNotANumberFallsBackToDefault)
{
    // "listen" defaults to on; each of these would otherwise have switched it off.
    for (const char* value : { "nan", "abc", "", "  ", "-", "1e", ".", "0x", "0 0", "inf" })
    {
        SCOPED_TRACE (juce::String ("'") + value + "'");
        KeyProcessor processor;
        // Switched off first, so ending at 1 shows the default was applied and the earlier value
        // was not simply kept.
        setPlain (processor, "listen", 0.0f);
        restore (processor, binaryOf (juce::String ("<VYRKEY><PARAM id=\"source\" value=\"1\"/><PARAM id=\"listen\" value=\"") + value + "\"/></VYRKEY>"));
        // The good value beside the bad one is still taken: one unreadable parameter does not
        // reject the block.
        EXPECT_EQ (plainValueOf (processor, "source"), 1.0f);
        EXPECT_EQ (plainValueOf (processor, "listen"), 1.0f);
        EXPECT_EQ (*processor.listenValue, 1.0f);
    }

    // Numbers in any plain decimal spelling are taken as they are.
    for (const char* value : { "0", "0.0", " 0 ", "-0.", ".0", "0e5", "+0.0E-3" })
    {
        SCOPED_TRACE (juce::String ("'") + value + "'");
        KeyProcessor processor;
        restore (processor, binaryOf (juce::String ("<VYRKEY><PARAM id=\"listen\" value=\"") + value + "\"/></VYRKEY>"));
        // A new processor has listen on, so 0 can only come from the text.
        EXPECT_EQ (plainValueOf (processor, "listen"), 0.0f);
    }
}

// Whatever a restored state said about a parameter, the next save holds the value it uses.
TEST (PluginState, SaveWritesTheValueInUseAfterARestoreWithoutOne)
{
    // The cases cover a missing attribute, unreadable text, blank text, missing PARAM elements,
    // and one parameter with a value beside one without.
    const struct
    {
        const char* name;
        const char* params;
    } cases[] = {
        { "no value", "<PARAM id=\"source\"/><PARAM id=\"listen\"/>" },
        { "not numbers", "<PARAM id=\"source\" value=\"abc\"/><PARAM id=\"listen\" value=\"nan\"/>" },
        { "empty values", "<PARAM id=\"source\" value=\"\"/><PARAM id=\"listen\" value=\" \"/>" },
        { "no children", "" },
        { "one of each", "<PARAM id=\"source\" value=\"2\"/><PARAM id=\"listen\"/>" },
    };

    for (const auto& c : cases)
        for (const float before : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (juce::String (c.name) + ", source and listen at " + juce::String (before) + " before");
            KeyProcessor processor;
            // Source defaults to 0 and listen to 1, so in each round one of them starts away from
            // its default. A save that wrote the old tree value instead of the one in use would
            // show up there.
            setPlain (processor, "source", before);
            setPlain (processor, "listen", before);
            save (processor); // as a host does from time to time: the tree is up to date
            restore (processor, binaryOf (juce::String ("<VYRKEY>") + c.params + "</VYRKEY>"));

            const auto xml = savedXml (processor);
            ASSERT_NE (xml, nullptr);
            for (const char* id : { "source", "listen" })
            {
                SCOPED_TRACE (id);
                const auto* param = xml->getChildByAttribute ("id", id);
                ASSERT_NE (param, nullptr);
                // The attribute itself must be present, as a value missing from the saved state
                // would leave the next restore to guess.
                ASSERT_TRUE (param->hasAttribute ("value"));
                EXPECT_EQ (param->getDoubleAttribute ("value", -1.0), plainValueOf (processor, id));
            }

            // The saved state restores to the same values.
            KeyProcessor other;
            restore (other, save (processor));
            EXPECT_EQ (plainValueOf (other, "source"), plainValueOf (processor, "source"));
            EXPECT_EQ (plainValueOf (other, "listen"), plainValueOf (processor, "listen"));
        }
}

TEST (PluginState, BlocksThatAreNotAStateChangeNothing)
{
    KeyProcessor processor;
    setPlain (processor, "source", 1.0f);
    processor.presets.currentName = "Kept";
    restoreKeyShown (processor, 9, 0.5f, 100.0f);
    // Parameter, preset name and key all differ from those in the valid block below, so even a
    // partly applied block would be noticed.
    const auto before = Observed::of (processor);

    const auto valid = binaryOf (stateText ("preset=\"New\" lastKey=\"2\""));
    auto zeroLength = valid;
    setStoredLength (zeroLength, 0);
    auto negativeLength = valid;
    // As a signed 32-bit number this is negative, a different case from a length that is merely
    // too large.
    setStoredLength (negativeLength, 0x80000000u);
    auto wrongMagic = valid;
    wrongMagic[0] = 0x57;

    // The first two blocks end after the header and after the magic. The repeated PARAM tags are
    // never closed, so they nest 200000 deep. In the DOCTYPE block the parameter comes only from
    // an entity, and the preset name beside it must not be taken either.
    const juce::MemoryBlock blocks[] = {
        juce::MemoryBlock (valid.getData(), 8),
        juce::MemoryBlock (valid.getData(), 4),
        zeroLength,
        negativeLength,
        wrongMagic,
        binaryOf ("not xml at all"),
        binaryOf ("<VYRKEY preset=\"New\""),
        binaryOf (""),
        binaryOf ("<VYRKEY preset=\"New\">" + juce::String::repeatedString ("<PARAM>", 200000)),
        binaryOf ("<!DOCTYPE VYRKEY [<!ENTITY p \"<PARAM id='source' value='2'/>\">]><VYRKEY preset=\"New\">&p;</VYRKEY>"),
    };
    // One processor takes all the blocks in turn, so the state from before must still hold after
    // the last one.
    for (const auto& block : blocks)
    {
        restore (processor, block);
        EXPECT_TRUE (Observed::of (processor) == before) << Observed::of (processor).describe() << "\n"
                                                         << before.describe();
    }

    // A null pointer, a negative size and a zero size must be turned away by the size alone, even
    // when the data is a valid block.
    processor.setStateInformation (nullptr, 0);
    processor.setStateInformation (valid.getData(), -5);
    processor.setStateInformation (valid.getData(), 0);
    EXPECT_TRUE (Observed::of (processor) == before);
}

TEST (PluginState, StoredLengthBeyondTheBlockReadsWhatIsThere)
{
    // 0x7fffffff is the largest positive signed length, and 100000 is far more than this text
    // holds. Both are cut to the bytes present, unlike the zero and negative lengths above, which
    // reject the block.
    for (juce::uint32 length : { 0x7fffffffu, 100000u })
    {
        KeyProcessor processor;
        auto block = binaryOf (stateText ("preset=\"Far\""));
        setStoredLength (block, length);
        restore (processor, block);
        EXPECT_EQ (processor.presets.currentName, "Far");
    }
}

// The restored result is written only while no audio callback runs: with the callback lock
// held elsewhere, the restore must not get past it.
TEST (PluginState, RestoreWaitsForTheAudioCallback)
{
    KeyProcessor processor;
    const auto block = binaryOf (stateText ("lastKey=\"5\" lastScore=\"0.5\""));
    std::atomic<bool> restored { false };

    // Declared outside the locked scope, so the thread can be joined after the lock is gone.
    std::unique_ptr<std::thread> restorer;
    {
        // This thread plays the audio callback. The restore needs a thread of its own because
        // JUCE's CriticalSection is re-entrant: called from here, it would pass straight through
        // the lock.
        const juce::ScopedLock audioCallback (processor.getCallbackLock());
        restorer = std::make_unique<std::thread> ([&]
                                                  {
                                                      restore (processor, block);
                                                      restored = true; });
        // Gives the other thread time to reach the lock; a restore that ignored it would normally
        // be done by then.
        juce::Thread::sleep (50);
        EXPECT_FALSE (restored.load());
        EXPECT_EQ (processor.engine.readSnapshot().key, -1);
    }

    // Joining inside the scope above would deadlock, with the restorer waiting for the lock and
    // this thread for the restorer.
    restorer->join();
    EXPECT_TRUE (restored.load());
    EXPECT_EQ (processor.engine.readSnapshot().key, 5);
}
