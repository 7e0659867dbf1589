/*
 * Stands between a VST3 host and the wrapped audio processor and reconciles their channel counts
 * when the host's buffers differ from the agreed layout. Interface calls other than process are
 * forwarded, with setupProcessing also sizing the spare output buffers. For each block, process
 * asks canAdapt first; if that refuses, the host's data goes on untouched. Otherwise the wrapped
 * processor gets rebuilt bus descriptions that point at host channels or spares, and host outputs
 * beyond the agreed count are filled afterwards.
 */
#include "plugin/Vst3ChannelAdapter.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

namespace
{
// The host's channel count differs from the agreed one on a bus both use.
bool countsDiffer (const Vst::AudioBusBuffers& host, int agreed)
{
    // A count of 0 on either side leaves nothing to map, so it is not treated as a difference.
    return agreed > 0 && host.numChannels > 0 && host.numChannels != agreed;
}

// The one bus of a direction, or nullptr when the host gives none (or several).
const Vst::AudioBusBuffers* onlyBus (const Vst::AudioBusBuffers* buses, int32 count)
{
    return count == 1 ? buses : nullptr;
}

bool hasAllChannels (const Vst::AudioBusBuffers& host)
{
    if (host.channelBuffers32 == nullptr)
        return false;

    return std::all_of (host.channelBuffers32, host.channelBuffers32 + host.numChannels, [] (float* channel)
                        { return channel != nullptr; });
}
} // namespace

Vst3ChannelAdapter::Vst3ChannelAdapter (Vst::IAudioProcessor& wrappedProcessor, const juce::AudioProcessor& agreedLayout)
    : wrapped (wrappedProcessor)
    , processor (agreedLayout)
{
}

Vst::IAudioProcessor* Vst3ChannelAdapter::findWrapperProcessor (const juce::AudioProcessor& processor)
{
    // Relies on the wrapper having set itself as the play head; the cast yields nullptr when there
    // is none or it lacks this interface.
    return dynamic_cast<Vst::IAudioProcessor*> (processor.getPlayHead());
}

bool Vst3ChannelAdapter::isAudioProcessorIid (const TUID interfaceId)
{
    return std::memcmp (interfaceId, Vst::IAudioProcessor_iid, sizeof (TUID)) == 0;
}

// The wrapper answers every interface, this adapter among them.
tresult PLUGIN_API Vst3ChannelAdapter::queryInterface (const TUID interfaceId, void** obj)
{
    return wrapped.queryInterface (interfaceId, obj);
}

uint32 PLUGIN_API Vst3ChannelAdapter::addRef()
{
    // The count is the wrapper's, so a release through this adapter never deletes the adapter
    // itself.
    return wrapped.addRef();
}

uint32 PLUGIN_API Vst3ChannelAdapter::release()
{
    return wrapped.release();
}

tresult PLUGIN_API Vst3ChannelAdapter::setBusArrangements (Vst::SpeakerArrangement* inputs,
                                                           int32 numIns,
                                                           Vst::SpeakerArrangement* outputs,
                                                           int32 numOuts)
{
    return wrapped.setBusArrangements (inputs, numIns, outputs, numOuts);
}

tresult PLUGIN_API Vst3ChannelAdapter::getBusArrangement (Vst::BusDirection dir, int32 index, Vst::SpeakerArrangement& arr)
{
    return wrapped.getBusArrangement (dir, index, arr);
}

tresult PLUGIN_API Vst3ChannelAdapter::canProcessSampleSize (int32 symbolicSampleSize)
{
    return wrapped.canProcessSampleSize (symbolicSampleSize);
}

uint32 PLUGIN_API Vst3ChannelAdapter::getLatencySamples()
{
    return wrapped.getLatencySamples();
}

tresult PLUGIN_API Vst3ChannelAdapter::setupProcessing (Vst::ProcessSetup& setup)
{
    const auto result = wrapped.setupProcessing (setup);
    // Allocating here keeps allocation out of this class's process. The block only grows, and
    // spareFrames is both the limit canAdapt checks and the stride adaptOutput uses, so it has to
    // change together with the vector.
    if (result == kResultOk && setup.maxSamplesPerBlock > spareFrames)
    {
        spareOutputs.assign ((size_t) maxChannels * (size_t) setup.maxSamplesPerBlock, 0.0f);
        spareFrames = setup.maxSamplesPerBlock;
    }
    return result;
}

tresult PLUGIN_API Vst3ChannelAdapter::setProcessing (TBool state)
{
    return wrapped.setProcessing (state);
}

uint32 PLUGIN_API Vst3ChannelAdapter::getTailSamples()
{
    return wrapped.getTailSamples();
}

tresult PLUGIN_API Vst3ChannelAdapter::process (Vst::ProcessData& data)
{
    const int agreedInputs = processor.getChannelCountOfBus (true, 0);
    const int agreedOutputs = processor.getChannelCountOfBus (false, 0);
    if (! canAdapt (data, agreedInputs, agreedOutputs))
        return wrapped.process (data);

    // Both must outlive the wrapped call, because the adapted bus descriptions point into their
    // channel arrays.
    AdaptedBus input;
    AdaptedBus output;
    auto adapted = data;
    if (const auto* hostInput = onlyBus (data.inputs, data.numInputs))
    {
        adaptInput (*hostInput, agreedInputs, input);
        adapted.inputs = &input.buffers;
    }
    if (const auto* hostOutput = onlyBus (data.outputs, data.numOutputs))
    {
        adaptOutput (*hostOutput, agreedOutputs, output);
        adapted.outputs = &output.buffers;
    }

    const auto result = wrapped.process (adapted);
    fillExtraOutputs (data, agreedOutputs);
    return result;
}

bool Vst3ChannelAdapter::canAdapt (const Vst::ProcessData& data, int agreedInputs, int agreedOutputs) const
{
    if (data.symbolicSampleSize != Vst::kSample32 || data.numSamples <= 0)
        return false;
    if (agreedInputs > maxChannels || agreedOutputs > maxChannels)
        return false;

    const auto* input = onlyBus (data.inputs, data.numInputs);
    const auto* output = onlyBus (data.outputs, data.numOutputs);
    const bool inputDiffers = input != nullptr && countsDiffer (*input, agreedInputs);
    const bool outputDiffers = output != nullptr && countsDiffer (*output, agreedOutputs);
    if (! inputDiffers && ! outputDiffers)
        return false;
    // adaptInput and adaptOutput take channel pointers without checking them, so a null one on a
    // differing bus sends the block on unadapted.
    if ((inputDiffers && ! hasAllChannels (*input)) || (outputDiffers && ! hasAllChannels (*output)))
        return false;

    // Spares are needed only when the host offers fewer outputs than agreed. A block longer than
    // spareFrames would run from one spare channel into the next.
    const bool needsSpares = outputDiffers && output->numChannels < agreedOutputs;
    return ! needsSpares || data.numSamples <= spareFrames;
}

void Vst3ChannelAdapter::adaptInput (const Vst::AudioBusBuffers& host, int agreed, AdaptedBus& adapted) const
{
    adapted.buffers = host;
    if (! countsDiffer (host, agreed))
        return;

    adapted.buffers.silenceFlags = 0;
    for (int channel = 0; channel < agreed; ++channel)
    {
        // Missing channels repeat the host's last one and surplus ones are dropped: a mono host
        // feeding a stereo layout gives source 0 twice, and silence flags of 1 become 3.
        const int source = std::min (channel, host.numChannels - 1);
        adapted.channels[channel] = host.channelBuffers32[source];
        adapted.buffers.silenceFlags |= ((host.silenceFlags >> source) & 1u) << channel;
    }
    adapted.buffers.numChannels = agreed;
    adapted.buffers.channelBuffers32 = adapted.channels;
}

void Vst3ChannelAdapter::adaptOutput (const Vst::AudioBusBuffers& host, int agreed, AdaptedBus& adapted)
{
    adapted.buffers = host;
    if (! countsDiffer (host, agreed))
        return;

    for (int channel = 0; channel < agreed; ++channel)
    {
        // With 1 host channel and 2 agreed, channel 1 is written to the spares at offset
        // spareFrames and does not reach the host.
        adapted.channels[channel] = channel < host.numChannels
                                        ? host.channelBuffers32[channel]
                                        : spareOutputs.data() + (size_t) channel * (size_t) spareFrames;
    }
    adapted.buffers.silenceFlags = 0;
    adapted.buffers.numChannels = agreed;
    adapted.buffers.channelBuffers32 = adapted.channels;
}

void Vst3ChannelAdapter::fillExtraOutputs (const Vst::ProcessData& data, int agreedOutputs)
{
    const auto* output = onlyBus (data.outputs, data.numOutputs);
    if (output == nullptr || ! countsDiffer (*output, agreedOutputs))
        return;

    const auto* input = onlyBus (data.inputs, data.numInputs);
    if (input != nullptr && ! hasAllChannels (*input))
        input = nullptr;
    const auto bytes = sizeof (float) * (size_t) data.numSamples;

    // With 4 host outputs and 2 agreed, channels 2 and 3 are filled here. When the host has fewer
    // outputs than agreed, the loop does not run.
    for (int channel = agreedOutputs; channel < output->numChannels; ++channel)
    {
        float* destination = output->channelBuffers32[channel];
        // An extra output takes the input channel of the same number, or silence without one. If
        // the host uses one buffer for both, the signal is already in place, and memcpy must not
        // be given overlapping ranges.
        const float* source = input != nullptr && channel < input->numChannels ? input->channelBuffers32[channel] : nullptr;
        if (source == nullptr)
            std::memset (destination, 0, bytes);
        else if (source != destination)
            std::memcpy (destination, source, bytes);
    }
}
