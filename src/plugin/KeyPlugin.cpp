/*
 * Creates the plug-in and its window, and gives the VST3 wrapper a channel adapter, built on the
 * first successful request and kept for later ones.
 */
#include "plugin/KeyPlugin.h"

#include "editor/KeyEditor.h"
#include "plugin/Vst3ChannelAdapter.h"

KeyPlugin::KeyPlugin() = default;
// Defined here, where Vst3ChannelAdapter is a complete type, as unique_ptr needs to delete it.
KeyPlugin::~KeyPlugin() = default;

juce::AudioProcessorEditor* KeyPlugin::createEditor()
{
    return new KeyEditor (*this);
}

int32_t KeyPlugin::queryIAudioProcessor (const Steinberg::TUID interfaceId, void** obj)
{
    *obj = nullptr;
    if (! Vst3ChannelAdapter::isAudioProcessorIid (interfaceId))
        return Steinberg::kNoInterface;

    // The wrapper asks once it has made us its play head, on the host's message thread.
    const juce::ScopedLock lock (adapterLock);
    if (vst3Adapter == nullptr)
    {
        auto* wrapperProcessor = Vst3ChannelAdapter::findWrapperProcessor (*this);
        if (wrapperProcessor == nullptr)
            return Steinberg::kNoInterface;
        vst3Adapter = std::make_unique<Vst3ChannelAdapter> (*wrapperProcessor, *this);
    }

    // This raises the wrapper's count; the unique_ptr alone owns the adapter.
    vst3Adapter->addRef();
    *obj = vst3Adapter.get();
    return Steinberg::kResultOk;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KeyPlugin();
}
