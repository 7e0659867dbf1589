#include "plugin/Vst3ChannelAdapter.h"
#include "ScopedTempHome.h"
#include "plugin/KeyPlugin.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <cstring>
#include <vector>

using namespace Steinberg;

namespace
{
constexpr int frames = 64;

// Stands in for JUCE's VST3 wrapper: it is the processor's play head, and like the
// wrapper it passes audio through only when each bus has the agreed number of channels,
// and clears the outputs otherwise.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")
struct StandInWrapper final : public juce::AudioPlayHead
    , public Vst::IAudioProcessor
{
    explicit StandInWrapper (const juce::AudioProcessor& p)
        : processor (p)
    {
    }

    juce::Optional<PositionInfo> getPosition() const override { return {}; }

    tresult PLUGIN_API queryInterface (const TUID, void** obj) override
    {
        *obj = nullptr;
        // The out pointer is cleared along with the refusal, as COM-style callers expect.
        return kNoInterface;
    }
    // The count is only recorded, nothing is deleted at zero, because the wrapper is a member of
    // the fixture. Tests read it to see who holds a reference.
    uint32 PLUGIN_API addRef() override { return (uint32) ++references; }
    uint32 PLUGIN_API release() override { return (uint32) --references; }

    tresult PLUGIN_API setBusArrangements (Vst::SpeakerArrangement*, int32, Vst::SpeakerArrangement*, int32) override { return kResultFalse; }
    tresult PLUGIN_API getBusArrangement (Vst::BusDirection, int32, Vst::SpeakerArrangement&) override { return kResultFalse; }
    tresult PLUGIN_API canProcessSampleSize (int32 size) override { return size == Vst::kSample32 ? kResultTrue : kResultFalse; }
    uint32 PLUGIN_API getLatencySamples() override { return 0; }
    tresult PLUGIN_API setupProcessing (Vst::ProcessSetup&) override { return kResultOk; }
    tresult PLUGIN_API setProcessing (TBool) override { return kResultOk; }
    uint32 PLUGIN_API getTailSamples() override { return 0; }

    tresult PLUGIN_API process (Vst::ProcessData& data) override
    {
        auto& input = data.inputs[0];
        auto& output = data.outputs[0];
        heardInputs = input.numChannels;
        heardOutputs = output.numChannels;
        // The address is kept rather than the samples, so a test can tell the host's own buffer
        // from a copy with equal content.
        firstInputHeard = input.channelBuffers32[0];

        // The counts are read from the processor on each call, so a layout set between two calls
        // takes effect at once. With mono agreed and two channels given, 2 != 1 and the outputs
        // are cleared.
        const bool agreed = input.numChannels == processor.getMainBusNumInputChannels()
                            && output.numChannels == processor.getMainBusNumOutputChannels();
        for (int channel = 0; channel < output.numChannels; ++channel)
        {
            // Indexing the inputs by output channel relies on both buses having the same layout,
            // which agreeOn sets.
            if (agreed)
                std::memcpy (output.channelBuffers32[channel], input.channelBuffers32[channel], sizeof (float) * (size_t) data.numSamples);
            else
                std::memset (output.channelBuffers32[channel], 0, sizeof (float) * (size_t) data.numSamples);
        }
        return kResultOk;
    }

    const juce::AudioProcessor& processor;
    int references = 1;
    int heardInputs = 0;
    int heardOutputs = 0;
    const float* firstInputHeard = nullptr;
};
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

// The processor as the VST3 wrapper holds it, with the adapter the host is given.
struct Vst3Fixture : public ::testing::Test
{
    // Members are destroyed in reverse order, so the wrapper goes before the plug-in: the adapter
    // is released and the play head cleared while both still exist. The adapter is null if a test
    // never got one.
    ~Vst3Fixture() override
    {
        if (adapter != nullptr)
            adapter->release();
        plugin.setPlayHead (nullptr);
    }

    Vst::IAudioProcessor* queryAdapter()
    {
        plugin.setPlayHead (&wrapper);
        void* obj = nullptr;
        // An EXPECT, since gtest's ASSERT macros need a void function. Callers assert that the
        // returned pointer is not null.
        EXPECT_EQ (plugin.queryIAudioProcessor (Vst::IAudioProcessor_iid, &obj), kResultOk);
        adapter = static_cast<Vst::IAudioProcessor*> (obj);
        return adapter;
    }

    void agreeOn (const juce::AudioChannelSet& layout)
    {
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (layout);
        buses.outputBuses.add (layout);
        ASSERT_TRUE (plugin.setBusesLayout (buses));
    }

    // Declared before the plug-in, so it is in place before the plug-in is constructed and
    // outlives it.
    ScopedTempHome home;
    KeyPlugin plugin;
    StandInWrapper wrapper { plugin };
    Vst::IAudioProcessor* adapter = nullptr;
};

// A host's buses: every input channel a distinct ramp, outputs filled with a marker.
struct HostBuses
{
    // The bus structures point into this object's own buffers and vectors, so it must stay where
    // it was built: a copy would still point at the original.
    HostBuses (int inputs, int outputs)
        : in (inputs, frames)
        , out (outputs, frames)
    {
        // Channels start 0.01 apart and a ramp climbs only 63 * 0.0001 = 0.0063, so no two
        // channels share a value. Channel 1, frame 10 holds about 0.021.
        for (int channel = 0; channel < inputs; ++channel)
            for (int frame = 0; frame < frames; ++frame)
                in.setSample (channel, frame, (float) (channel + 1) * 0.01f + (float) frame * 1.0e-4f);
        // 7 is neither silence nor a ramp value, so an output nobody wrote differs from a cleared
        // one and from a copied one.
        for (int channel = 0; channel < outputs; ++channel)
            juce::FloatVectorOperations::fill (out.getWritePointer (channel), 7.0f, frames);

        // Both vectors must be complete before data() is taken below, as a later push_back could
        // move their storage.
        for (int channel = 0; channel < inputs; ++channel)
            inputChannels.push_back (in.getWritePointer (channel));
        for (int channel = 0; channel < outputs; ++channel)
            outputChannels.push_back (out.getWritePointer (channel));

        inputBus.numChannels = inputs;
        inputBus.channelBuffers32 = inputChannels.data();
        outputBus.numChannels = outputs;
        outputBus.channelBuffers32 = outputChannels.data();
        data.numSamples = frames;
        data.symbolicSampleSize = Vst::kSample32;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
    }

    bool outputEqualsInput (int outputChannel, int inputChannel) const
    {
        return std::memcmp (out.getReadPointer (outputChannel), in.getReadPointer (inputChannel), sizeof (float) * frames) == 0;
    }

    juce::AudioBuffer<float> in;
    juce::AudioBuffer<float> out;
    std::vector<float*> inputChannels;
    std::vector<float*> outputChannels;
    Vst::AudioBusBuffers inputBus {};
    Vst::AudioBusBuffers outputBus {};
    Vst::ProcessData data {};
};
} // namespace

TEST_F (Vst3Fixture, HostIsGivenTheAdapterForTheAudioProcessorOnly)
{
    // Starts non-null, so the check below shows that a refused query clears it.
    void* obj = &wrapper;
    EXPECT_EQ (plugin.queryIAudioProcessor (Vst::IAudioProcessor_iid, &obj), kNoInterface) << "no wrapper yet";
    EXPECT_EQ (obj, nullptr);

    auto* processor = queryAdapter();
    ASSERT_NE (processor, nullptr);
    EXPECT_NE (processor, static_cast<Vst::IAudioProcessor*> (&wrapper));
    // The count starts at 1, and handing out the adapter adds one.
    EXPECT_EQ (wrapper.references, 2) << "the reference is the wrapper's";

    EXPECT_EQ (plugin.queryIAudioProcessor (Vst::IComponent_iid, &obj), kNoInterface);
    EXPECT_EQ (obj, nullptr);

    void* again = nullptr;
    EXPECT_EQ (plugin.queryIAudioProcessor (Vst::IAudioProcessor_iid, &again), kResultOk);
    EXPECT_EQ (again, processor) << "one adapter per plug-in";
    // Gives back the reference of the second query; the destructor releases only the one from
    // queryAdapter.
    static_cast<Vst::IAudioProcessor*> (again)->release();
    EXPECT_EQ (wrapper.references, 2);
}

// Each case: the agreed layout, the host's channel counts, what the wrapper must hear.
TEST_F (Vst3Fixture, WrapperHearsTheAgreedChannelsWhateverTheHostGives)
{
    struct Case
    {
        const char* what;
        juce::AudioChannelSet layout;
        int hostInputs, hostOutputs;
    };
    const Case cases[] = {
        { "mono track in Ardour 7: mono agreed, two channels each way", juce::AudioChannelSet::mono(), 2, 2 },
        { "mono agreed, mono given", juce::AudioChannelSet::mono(), 1, 1 },
        { "stereo agreed, stereo given", juce::AudioChannelSet::stereo(), 2, 2 },
        { "stereo agreed, mono given", juce::AudioChannelSet::stereo(), 1, 1 },
        { "mono agreed, two in and one out", juce::AudioChannelSet::mono(), 2, 1 },
    };

    auto* processor = queryAdapter();
    ASSERT_NE (processor, nullptr);
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, frames, 48000.0 };
    ASSERT_EQ (processor->setupProcessing (setup), kResultOk);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The layout changes while the adapter and its set-up stay the same, so the adapter has to
        // follow the processor's current layout.
        agreeOn (c.layout);
        HostBuses host (c.hostInputs, c.hostOutputs);
        ASSERT_EQ (processor->process (host.data), kResultOk);

        EXPECT_EQ (wrapper.heardInputs, c.layout.size());
        EXPECT_EQ (wrapper.heardOutputs, c.layout.size());
        EXPECT_EQ (wrapper.firstInputHeard, host.in.getReadPointer (0)) << "the host's own buffer, not a copy";
        EXPECT_TRUE (host.outputEqualsInput (0, 0)) << "the track's channel passes bit for bit";
        // In the Ardour case the wrapper hears one channel, yet output 1 must still carry input 1.
        // The jmin keeps the index within the host's inputs.
        for (int channel = 1; channel < c.hostOutputs; ++channel)
            EXPECT_TRUE (host.outputEqualsInput (channel, juce::jmin (channel, c.hostInputs - 1))) << "output " << channel;
    }
}

TEST_F (Vst3Fixture, MoreFramesThanPreparedForArePassedOnAsTheHostGaveThem)
{
    auto* processor = queryAdapter();
    ASSERT_NE (processor, nullptr);
    // Prepared for 32 frames, while HostBuses sends 64.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, frames / 2, 48000.0 };
    ASSERT_EQ (processor->setupProcessing (setup), kResultOk);
    agreeOn (juce::AudioChannelSet::stereo());

    // Two agreed outputs, one given: the adapter has no room for the missing one.
    HostBuses host (1, 1);
    ASSERT_EQ (processor->process (host.data), kResultOk);
    // With enough frames prepared, the same layout and buses made the wrapper hear two outputs;
    // here it hears the host's single one.
    EXPECT_EQ (wrapper.heardOutputs, 1);
}
