#include "HostedPlugin.h"
#include "SavedState.h"
#include "SynthMusic.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int cMajor = 0;

// Twelve seconds of a cadence in C major: long enough for the key to be confirmed.
std::vector<float> cadence()
{
    synthmusic::MusicSettings settings;
    settings.sampleRate = sampleRate;
    settings.seconds = 12.0;
    return synthmusic::renderCadence (cMajor, settings);
}

struct PlayResult
{
    bool identical = true;
    juce::int64 firstDifference = -1;
};

// Plays `music` through every input channel and compares output channel 0 with it, bit
// for bit, as a mono track hears the plug-in.
PlayResult playMono (juce::AudioPluginInstance& plugin, const std::vector<float>& music)
{
    const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;
    PlayResult result;

    plugin.prepareToPlay (sampleRate, blockSize);
    for (size_t position = 0; position < music.size(); position += blockSize)
    {
        const int length = (int) juce::jmin ((size_t) blockSize, music.size() - position);
        block.setSize (channels, length, false, false, true);
        for (int channel = 0; channel < plugin.getTotalNumInputChannels(); ++channel)
            block.copyFrom (channel, 0, music.data() + position, length);

        plugin.processBlock (block, midi);

        if (result.identical && std::memcmp (block.getReadPointer (0), music.data() + position, sizeof (float) * (size_t) length) != 0)
        {
            result.identical = false;
            result.firstDifference = (juce::int64) position;
        }
    }
    plugin.releaseResources();
    return result;
}

// Every one-speaker layout that JUCE can name and a VST3 host can ask for: VST3 has no
// speaker for JUCE's wide pair or for ambisonic channels above the third order.
std::vector<juce::AudioChannelSet> oneSpeakerLayouts()
{
    using Set = juce::AudioChannelSet;
    std::vector<Set> layouts;
    for (int type = Set::left; type <= Set::bottomRearRight; ++type)
    {
        const auto speaker = (Set::ChannelType) type;
        const bool vst3HasIt = speaker != Set::wideLeft && speaker != Set::wideRight
                               && (speaker < Set::ambisonicACN16 || speaker > Set::ambisonicACN35);
        if (vst3HasIt)
            layouts.push_back (Set::channelSetWithChannels ({ speaker }));
    }
    return layouts;
}
} // namespace

// A host may set a mono track up with any one-speaker arrangement (Ardour asks for a
// lone "left"); each must pass audio untouched and be analysed.
TEST (HostedVst3, OnEveryOneChannelLayoutPassesAudioAndFindsTheKey)
{
    const auto music = cadence();
    PluginLoader loader;

    for (const auto& layout : oneSpeakerLayouts())
    {
        SCOPED_TRACE (layout.getSpeakerArrangementAsString());
        juce::String error;
        auto plugin = loader.loadVst3 (juce::File (VYR_TEST_VST3_BUNDLE), sampleRate, blockSize, error);
        ASSERT_NE (plugin, nullptr) << error;

        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (layout);
        buses.outputBuses.add (layout);
        ASSERT_TRUE (plugin->checkBusesLayoutSupported (buses));
        ASSERT_TRUE (plugin->setBusesLayout (buses));
        ASSERT_EQ (plugin->getTotalNumInputChannels(), 1);
        ASSERT_EQ (plugin->getTotalNumOutputChannels(), 1);

        const auto result = playMono (*plugin, music);
        EXPECT_TRUE (result.identical) << "output differs from block at sample " << result.firstDifference;
        EXPECT_EQ (shownKeyOf (*plugin), cMajor);
    }
}

#ifdef VYR_TEST_LV2_BUNDLE // Windows builds no LV2
// LV2 ports are fixed by the bundle: on a mono track a host feeds the track's channel
// to both inputs and keeps the first output.
TEST (HostedLv2, OnAMonoTrackPassesAudioAndFindsTheKey)
{
    PluginLoader loader;
    juce::String error;
    auto plugin = loader.loadLv2 (juce::File (VYR_TEST_LV2_BUNDLE), VYR_TEST_LV2_URI, sampleRate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;

    const auto result = playMono (*plugin, cadence());
    EXPECT_TRUE (result.identical) << "output differs from block at sample " << result.firstDifference;
    EXPECT_EQ (shownKeyOf (*plugin), cMajor);
}
#endif
