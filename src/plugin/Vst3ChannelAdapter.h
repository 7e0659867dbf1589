#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <vector>

// Stands between a VST3 host and the JUCE wrapper's audio processor, and hands the wrapper
// buses with the channel counts of the layout agreed with the host. Ardour 7 processes with
// the channel counts the buses had when it loaded the plug-in, whatever it agreed since:
// two channels on a mono track whose agreed layout is mono. JUCE's wrapper then processes
// an empty buffer and the track goes silent.
//
// With other counts than the agreed ones, the wrapper hears the host's first channels (a
// missing input channel repeats the first one) and writes the host's first outputs; an
// extra host output carries its input channel of the same number, untouched, or silence.
// All else is the wrapper's own: every call is passed on, as are the references. (In a
// debug build JUCE asserts once per query that a plug-in answers for an interface it
// implements too.)
// (COM-style interfaces are released, never deleted, so they have no virtual destructor.)
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")
class Vst3ChannelAdapter final : public Steinberg::Vst::IAudioProcessor
{
public:
    // `wrapped` is the wrapper's own processor; `processor`'s main buses are the agreed layout.
    Vst3ChannelAdapter (Steinberg::Vst::IAudioProcessor& wrapped, const juce::AudioProcessor& processor);

    // The wrapper's processor, or nullptr outside a VST3 wrapper: the wrapper is the play
    // head it gives the processor it wraps.
    static Steinberg::Vst::IAudioProcessor* findWrapperProcessor (const juce::AudioProcessor& processor);

    static bool isAudioProcessorIid (const Steinberg::TUID interfaceId);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API setBusArrangements (Steinberg::Vst::SpeakerArrangement* inputs,
                                                      Steinberg::int32 numIns,
                                                      Steinberg::Vst::SpeakerArrangement* outputs,
                                                      Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API getBusArrangement (Steinberg::Vst::BusDirection dir,
                                                     Steinberg::int32 index,
                                                     Steinberg::Vst::SpeakerArrangement& arr) override;
    Steinberg::tresult PLUGIN_API canProcessSampleSize (Steinberg::int32 symbolicSampleSize) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    Steinberg::tresult PLUGIN_API setupProcessing (Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API process (Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

    // More agreed channels than this on a bus are passed on as the host gave them.
    static constexpr int maxChannels = 8;

private:
    struct AdaptedBus
    {
        Steinberg::Vst::AudioBusBuffers buffers {};
        float* channels[maxChannels] {};
    };

    bool canAdapt (const Steinberg::Vst::ProcessData& data, int agreedInputs, int agreedOutputs) const;
    void adaptInput (const Steinberg::Vst::AudioBusBuffers& host, int agreed, AdaptedBus& adapted) const;
    void adaptOutput (const Steinberg::Vst::AudioBusBuffers& host, int agreed, AdaptedBus& adapted);
    static void fillExtraOutputs (const Steinberg::Vst::ProcessData& data, int agreedOutputs);

    Steinberg::Vst::IAudioProcessor& wrapped;
    const juce::AudioProcessor& processor;

    // Stands in for agreed output channels the host has none for; sized before processing.
    std::vector<float> spareOutputs;
    int spareFrames = 0;
};
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
