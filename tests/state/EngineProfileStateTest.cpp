/*
 * Checks where the engine profile is kept and what changes it: saved state, a choice in the
 * window, and presets. The state tests save or build a block, restore it into a processor and look
 * at the profile, the reset flag and the key on show. A restore sets the profile without asking
 * for a reset, whereas chooseEngineProfile asks for one when the profile really changes. Presets
 * leave the profile alone in both directions, saving and loading.
 */
#include "StateBlocks.h"
#include "StateTestSupport.h"

#include "ScopedTempHome.h"
#include "processor/PresetFile.h"

#include <gtest/gtest.h>

using namespace stateBlocks;

namespace
{
// The attribute text must bring its own leading space, as it is glued straight onto lastBpm. An
// empty string gives a state without the attribute.
juce::MemoryBlock stateWithProfileAttribute (const juce::String& attribute)
{
    return binaryOf ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><VYRKEY preset=\"Default\" lastKey=\"9\" lastScore=\"0.7\" lastBpm=\"90\"" + attribute
                     + "><PARAM id=\"source\" value=\"0.0\"/><PARAM id=\"listen\" value=\"1.0\"/></VYRKEY>");
}
} // namespace

TEST (EngineProfileState, RefinedIsSavedOnlyWhileItIsOn)
{
    KeyProcessor original;
    restoreKeyShown (original, 21, 0.8f, 98.0f);
    // Saved before the profile changes, to serve as the reference for the last check of this test.
    const auto classicBlock = save (original);

    original.engine.setProfile (EngineProfile::refined);
    const auto refinedBlock = save (original);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (refinedBlock.getData(), (int) refinedBlock.getSize());
    ASSERT_NE (xml, nullptr);
    // Six are the five attributes of a classic state plus engineProfile, which comes last at index
    // 5.
    ASSERT_EQ (xml->getNumAttributes(), 6);
    EXPECT_EQ (xml->getAttributeName (5), "engineProfile");
    EXPECT_EQ (xml->getStringAttribute ("engineProfile"), "refined");
    EXPECT_FALSE (original.parameters.state.hasProperty ("engineProfile")); // only the copy

    // Restoring sets the rules without a reset: the saved key stays on show.
    KeyProcessor restored;
    restore (restored, refinedBlock);
    EXPECT_EQ (restored.engine.getProfile(), EngineProfile::refined);
    EXPECT_FALSE (restored.resetRequested.load());
    EXPECT_EQ (restored.engine.readSnapshot().key, 21);
    EXPECT_EQ (save (restored), refinedBlock);

    // Back to classic, the live tree's copy of the property must not leak into the state.
    restored.engine.setProfile (EngineProfile::classic);
    EXPECT_EQ (save (restored), classicBlock);
}

TEST (EngineProfileState, OnlyTheWordRefinedLoadsRefined)
{
    // The comparison is exact: a capital letter with a trailing space, or a number, loads classic
    // just as a missing attribute does.
    const std::pair<const char*, EngineProfile> rows[] = {
        { "", EngineProfile::classic },
        { " engineProfile=\"refined\"", EngineProfile::refined },
        { " engineProfile=\"classic\"", EngineProfile::classic },
        { " engineProfile=\"Refined \"", EngineProfile::classic },
        { " engineProfile=\"1\"", EngineProfile::classic },
    };

    // Both starting profiles are tried, so a missing or unknown word has to set classic actively.
    // Leaving the old profile in place would fail for refined.
    for (const auto& [attribute, expected] : rows)
        for (auto before : { EngineProfile::classic, EngineProfile::refined })
        {
            KeyProcessor processor;
            processor.engine.setProfile (before);
            restore (processor, stateWithProfileAttribute (attribute));
            EXPECT_EQ (processor.engine.getProfile(), expected) << attribute;
            EXPECT_FALSE (processor.resetRequested.load()) << attribute;
            EXPECT_EQ (processor.engine.readSnapshot().key, 9) << attribute;
        }

    // A block that is no state changes nothing, the rules included.
    KeyProcessor processor;
    processor.engine.setProfile (EngineProfile::refined);
    // The root tag is not VYRKEY, so the block is refused as a whole and its attribute is not
    // looked at.
    restore (processor, binaryOf ("<OTHER engineProfile=\"classic\"/>"));
    EXPECT_EQ (processor.engine.getProfile(), EngineProfile::refined);
}

TEST (EngineProfileState, ChoosingFromTheWindowResetsOnlyOnAChange)
{
    KeyProcessor processor;
    // A new processor is classic already, so this choice is no change and requests no reset.
    processor.chooseEngineProfile (EngineProfile::classic);
    EXPECT_FALSE (processor.resetRequested.load());

    processor.chooseEngineProfile (EngineProfile::refined);
    EXPECT_EQ (processor.engine.getProfile(), EngineProfile::refined);
    // The exchange also clears the flag; otherwise the next check would see this request again.
    EXPECT_TRUE (processor.resetRequested.exchange (false));

    processor.chooseEngineProfile (EngineProfile::refined);
    EXPECT_FALSE (processor.resetRequested.load());

    processor.chooseEngineProfile (EngineProfile::classic);
    EXPECT_EQ (processor.engine.getProfile(), EngineProfile::classic);
    EXPECT_TRUE (processor.resetRequested.load());
}

TEST (EngineProfileState, PresetsDoNotCarryTheRules)
{
    ScopedTempHome home;
    KeyProcessor processor;
    processor.engine.setProfile (EngineProfile::refined);
    ASSERT_TRUE (saveUserPreset (processor.presets, "Mine"));

    const auto file = userPresetFileFor ("Mine");
    const auto text = file.loadFileAsString();
    ASSERT_TRUE (text.contains ("VYRPRESET")) << text;
    EXPECT_FALSE (text.containsIgnoreCase ("refined")) << text;
    EXPECT_FALSE (text.containsIgnoreCase ("profile")) << text;

    // Changed after saving, so that a preset which did carry refined would show by switching it
    // back. Program 2 puts the factory presets to the same check.
    processor.engine.setProfile (EngineProfile::classic);
    ASSERT_TRUE (loadUserPreset (processor.presets, file));
    processor.setCurrentProgram (2);
    EXPECT_EQ (processor.engine.getProfile(), EngineProfile::classic);
}
