/*
 * Sets the LV2 plug-in's controls from the host side and checks that both sides agree. The tests
 * look at two views: the text the host shows for a control, and the values found in the state the
 * plug-in saves. A control set by the host is followed by at least one processed block before the
 * plug-in's own values are read. The same two views are used for restored sessions and for factory
 * presets.
 */
#include "HostedPlugin.h"
#include "ParameterSummary.h"
#include "SavedState.h"
#include "SynthMusic.h"

#include <gtest/gtest.h>

// The LV2 plug-in's controls as a host that reads control ports (JUCE's own LV2 host)
// sees and sets them.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The loader lives in the fixture while the instances are locals of the test bodies, so every
// instance is gone before its loader.
class HostedLv2Controls : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto plugin = loader.loadLv2 (juce::File (VYR_TEST_LV2_BUNDLE), VYR_TEST_LV2_URI, sampleRate, blockSize, error);
        // ASSERT_NE works only in functions that return void, so a failed load is recorded here
        // and returned as null; each test must check the pointer before using it.
        EXPECT_NE (plugin, nullptr) << error;
        if (plugin != nullptr)
            plugin->prepareToPlay (sampleRate, blockSize);
        return plugin;
    }

    // Plays `seconds` of a C major cadence (or one silent block), as a host's next cycles.
    static void play (juce::AudioPluginInstance& plugin, double seconds = 0.0)
    {
        synthmusic::MusicSettings settings;
        settings.sampleRate = sampleRate;
        settings.seconds = seconds;
        const auto music = synthmusic::renderCadence (0, settings);

        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        size_t position = 0;
        // The body runs before the length is tested, so even empty music gives the plug-in one
        // cycle. Twelve seconds at 48000 Hz is 576000 samples, or 1125 blocks of 512.
        do
        {
            // Clearing first leaves silence after the music's end in a last, partly filled block,
            // and wipes what the previous call left in the buffer.
            block.clear();
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize && position + (size_t) i < music.size(); ++i)
                    block.setSample (channel, i, music[position + (size_t) i]);
            plugin.processBlock (block, midi);
            position += blockSize;
        } while (position < music.size());
    }

    static juce::AudioProcessorParameter& control (juce::AudioPluginInstance& plugin, const char* name)
    {
        auto* parameter = findHostedParameter (plugin, name);
        EXPECT_NE (parameter, nullptr) << "no control named " << name;
        // Stands in for a control that was not found, so the function can still return a valid
        // reference once the failure is recorded. Being static, it outlives the call.
        static juce::AudioParameterFloat missing ("missing", "missing", 0.0f, 1.0f, 0.0f);
        return parameter != nullptr ? *parameter : missing;
    }

    static juce::String shown (juce::AudioPluginInstance& plugin, const char* name)
    {
        auto& parameter = control (plugin, name);
        return parameter.getText (parameter.getValue(), 64);
    }

    // What the plug-in itself holds, from the state it saves.
    static std::pair<float, float> heldSourceAndListen (juce::AudioPluginInstance& plugin)
    {
        const auto state = savedStateOf (plugin);
        // Neither control can hold -1, so a state that could not be read fails the comparison in
        // the test instead of passing as a real value.
        if (state == nullptr)
            return { -1.0f, -1.0f };
        return { savedParameterValue (*state, "source"), savedParameterValue (*state, "listen") };
    }

    PluginLoader loader;
};
} // namespace

TEST_F (HostedLv2Controls, ValuesTheHostSetsReachThePlugin)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    // Host values are normalised over the port's range (source 0..2); in-between values,
    // as an automation ramp sends them, keep their meaning.
    const struct
    {
        // Source is scaled by 2 and goes to the nearest step: 0.7 gives 1.4 and is held as 1, 0.2
        // gives 0.4 and is held as 0. Listen switches around the middle, so 0.4965 is held as off
        // and 0.6 as on.
        float source, listen;
        float heldSource, heldListen;
    } cases[] = {
        { 0.5f, 0.0f, 1.0f, 0.0f },
        { 1.0f, 1.0f, 2.0f, 1.0f },
        { 0.7f, 0.4965f, 1.0f, 0.0f },
        { 0.2f, 0.6f, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.source) + " / " + juce::String (c.listen));
        control (*plugin, "Source").setValue (c.source);
        control (*plugin, "Listen").setValue (c.listen);
        play (*plugin);

        const auto [source, listen] = heldSourceAndListen (*plugin);
        EXPECT_EQ (source, c.heldSource);
        EXPECT_EQ (listen, c.heldListen);
    }
}

// A reopened session: the host restores its controls and the plug-in's state, and shows
// what the plug-in holds, the key on show included.
TEST_F (HostedLv2Controls, ARestoredStateShowsThePluginsValues)
{
    juce::MemoryBlock saved;
    {
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);
        control (*plugin, "Source").setValue (0.5f);
        play (*plugin, 12.0);
        // Listen is changed only after the music, and the single block that follows carries the
        // change to the plug-in before its state is saved.
        control (*plugin, "Listen").setValue (0.0f);
        play (*plugin);
        plugin->getStateInformation (saved);
    }

    auto reopened = load();
    ASSERT_NE (reopened, nullptr);
    reopened->setStateInformation (saved.getData(), (int) saved.getSize());
    // The host's texts are read before any block has run, so restoring the state must by itself
    // bring the controls up to date.
    EXPECT_EQ (shown (*reopened, "Source"), "BEAT");
    EXPECT_EQ (shown (*reopened, "Listen"), "Off");

    play (*reopened);
    EXPECT_EQ (heldSourceAndListen (*reopened), std::make_pair (1.0f, 0.0f));
    // This instance has been given nothing but silence, so the C major key must come from the
    // saved state.
    EXPECT_EQ (shownKeyOf (*reopened), 0);
}

TEST_F (HostedLv2Controls, FactoryPresetsSetTheControlsTheHostShows)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    // Listen starts off here, so the first preset has to switch it on itself to meet the "On"
    // expected below.
    control (*plugin, "Listen").setValue (0.0f);
    play (*plugin);

    const struct
    {
        const char* name;
        const char* source;
        // Default comes last, when Source stands at VOZ, so that preset must really move the
        // control back to 0.
        float heldSource;
    } presets[] = { { "Instrumental", "BEAT", 1.0f }, { "Acapella", "VOZ", 2.0f }, { "Default", "AUTO", 0.0f } };

    // The host lists the bundle's presets in an order of its own: pick them by name.
    const auto programNamed = [&plugin] (const juce::String& name)
    {
        for (int program = 0; program < plugin->getNumPrograms(); ++program)
            if (plugin->getProgramName (program) == name)
                return program;
        return -1;
    };

    for (const auto& preset : presets)
    {
        SCOPED_TRACE (preset.name);
        const auto program = programNamed (preset.name);
        ASSERT_GE (program, 0) << "the host lists no preset " << preset.name;
        plugin->setCurrentProgram (program);
        // The controls the host shows are checked straight after the preset is chosen; the
        // plug-in's own values are checked only after a block has run.
        EXPECT_EQ (shown (*plugin, "Source"), preset.source);
        EXPECT_EQ (shown (*plugin, "Listen"), "On");

        play (*plugin);
        EXPECT_EQ (heldSourceAndListen (*plugin), std::make_pair (preset.heldSource, 1.0f));
        const auto state = savedStateOf (*plugin);
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (state->getStringAttribute ("preset"), preset.name);
    }
}
