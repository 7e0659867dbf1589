/*
 * Loads the built plug-in bundles through a host and checks what that host can observe: channels,
 * latency, parameters and unchanged audio. The parametrised fixture repeats its tests for VST3
 * and, where an LV2 bundle is defined, for LV2, with a new instance for each test. The last two
 * tests load the VST3 bundle themselves because they deal with channel layouts, which only that
 * format negotiates. Audio checks go through runPassThrough, whose counters are tested along with
 * its verdict.
 */
#include "HostedPlugin.h"
#include "ParameterSummary.h"
#include "PassThroughCases.h"

#include <gtest/gtest.h>

namespace
{
enum class Format
{
    vst3,
    lv2
};

// GoogleTest appends this to the test's name, so it may hold only letters, digits and underscores
// and must differ between formats.
std::string formatName (const ::testing::TestParamInfo<Format>& info)
{
    return info.param == Format::vst3 ? "VST3" : "LV2";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Format; failure messages then show the format's name.
void PrintTo (Format format, std::ostream* out)
{
    *out << (format == Format::vst3 ? "VST3" : "LV2");
}

// A host shows the VST3 parameter under the hash of its JUCE id (top bit cleared).
juce::String vst3IdFor (const juce::String& parameterId)
{
    // The cast to unsigned comes before the mask, so a negative hash prints without a sign: -1
    // becomes 2147483647.
    return juce::String ((juce::uint32) parameterId.hashCode() & 0x7fffffffu);
}

class HostedPluginTest : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        juce::String error;
        if (GetParam() == Format::vst3)
            plugin = loader.loadVst3 (juce::File (VYR_TEST_VST3_BUNDLE), 48000.0, 512, error);
#ifdef VYR_TEST_LV2_BUNDLE
        else
            plugin = loader.loadLv2 (juce::File (VYR_TEST_LV2_BUNDLE), VYR_TEST_LV2_URI, 48000.0, 512, error);
#endif

        // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests
        // below use plugin without checking it for null.
        ASSERT_NE (plugin, nullptr) << error;
    }

    void expectHostId (const HostParameter& parameter, const juce::String& parameterId) const
    {
        if (GetParam() == Format::vst3)
        {
            EXPECT_EQ (parameter.id, vst3IdFor (parameterId));
            return;
        }

        // Each parameter is a control port, which JUCE's host names by its symbol.
        EXPECT_EQ (parameter.id, "sym:" + parameterId);
    }

    // Declared before plugin, so it is destroyed after it: the instance never outlives the loader
    // that made it.
    PluginLoader loader;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_P (HostedPluginTest, LoadsAsAStereoEffectWithoutLatency)
{
    EXPECT_EQ (plugin->getName(), "VYR-KEY");
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_FALSE (plugin->acceptsMidi());

    // Latency is read between prepare and release, when the plug-in has been given its rate and
    // block size.
    plugin->prepareToPlay (48000.0, 512);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    plugin->releaseResources();
}

TEST_P (HostedPluginTest, ShowsSourceAndListenByNameAndId)
{
    const auto parameters = summariseParameters (*plugin);

    const auto* source = findParameter (parameters, "Source");
    ASSERT_NE (source, nullptr) << "no parameter named Source";
    expectHostId (*source, "source");
    // The step count and the joined texts are both checked, so a choice that is added, dropped,
    // renamed or moved fails here.
    EXPECT_EQ (source->numSteps, 3);
    EXPECT_EQ (source->stepTexts.joinIntoString (" "), "AUTO BEAT VOZ");
    EXPECT_FLOAT_EQ (source->defaultValue, 0.0f);

    const auto* listen = findParameter (parameters, "Listen");
    ASSERT_NE (listen, nullptr) << "no parameter named Listen";
    expectHostId (*listen, "listen");
    EXPECT_EQ (listen->numSteps, 2);
    EXPECT_EQ (listen->stepTexts.joinIntoString (" "), "Off On");
    EXPECT_FLOAT_EQ (listen->defaultValue, 1.0f);
}

// One instance through every case in turn, as a host re-prepares a plug-in when the
// user changes the device's rate or block size.
TEST_P (HostedPluginTest, PassesAudioThroughBitForBitAtEveryRateAndBlockSize)
{
    for (const auto& testCase : standardPassThroughCases())
    {
        SCOPED_TRACE (juce::String (testCase.sampleRate) + " Hz, blocks up to " + juce::String (testCase.maxBlockSize));

        const auto result = runPassThrough (*plugin, testCase);

        EXPECT_TRUE (result.identical) << result.describe();
        // A run that compared nothing could also count as identical, so the number of samples must
        // match the length asked for.
        EXPECT_EQ (result.samplesCompared, (juce::int64) (testCase.seconds * testCase.sampleRate)) << result.describe();
        EXPECT_EQ (result.parameterChanges, 3) << "the host could not move both parameters";

        // Whether a case contains empty blocks is worked out from its own list, and the run must
        // report them exactly when the list has a 0.
        const bool sendsEmptyBlocks = std::find (testCase.blockSizes.begin(), testCase.blockSizes.end(), 0)
                                      != testCase.blockSizes.end();
        EXPECT_EQ (result.zeroSampleBlocks > 0, sendsEmptyBlocks) << result.describe();
    }
}

// Windows builds no LV2.
#ifdef VYR_TEST_LV2_BUNDLE
INSTANTIATE_TEST_SUITE_P (Formats, HostedPluginTest, ::testing::Values (Format::vst3, Format::lv2), formatName);
#else
INSTANTIATE_TEST_SUITE_P (Formats, HostedPluginTest, ::testing::Values (Format::vst3), formatName);
#endif
} // namespace

// LV2 ports are fixed by the plug-in's description; a VST3 host negotiates the layout.
TEST (HostedVst3, AcceptsMatchingMonoOrStereoAndRefusesMismatchedLayouts)
{
    PluginLoader loader;
    juce::String error;
    auto plugin = loader.loadVst3 (juce::File (VYR_TEST_VST3_BUNDLE), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    struct Layout
    {
        juce::AudioChannelSet input, output;
        bool accepted;
    };

    for (const auto& layout : { Layout { mono, mono, true },
                                Layout { stereo, stereo, true },
                                Layout { mono, stereo, false },
                                Layout { stereo, mono, false } })
    {
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (layout.input);
        buses.outputBuses.add (layout.output);

        // This only asks whether the layout is supported and leaves the plug-in's buses alone, so
        // one instance serves for all four layouts.
        EXPECT_EQ (plugin->checkBusesLayoutSupported (buses), layout.accepted)
            << layout.input.getDescription() << " in, " << layout.output.getDescription() << " out";
    }
}

TEST (HostedVst3, PassesMonoThroughBitForBit)
{
    PluginLoader loader;
    juce::String error;
    auto plugin = loader.loadVst3 (juce::File (VYR_TEST_VST3_BUNDLE), 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;

    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    // The layout has to be in place before runPassThrough is called; the channel count then
    // confirms that the change took effect.
    ASSERT_TRUE (plugin->setBusesLayout (mono));
    ASSERT_EQ (plugin->getTotalNumOutputChannels(), 1);

    // One second at 44100 Hz must give 44100 compared samples, though the block list includes an
    // empty block and a single-sample one.
    const auto result = runPassThrough (*plugin, { 44100.0, 256, { 256, 0, 1, 100 }, 1.0 });

    EXPECT_TRUE (result.identical) << result.describe();
    EXPECT_EQ (result.samplesCompared, 44100) << result.describe();
}
