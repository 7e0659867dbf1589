#include "processor/KeyProcessor.h"

#include "processor/ParameterLayout.h"

KeyProcessor::KeyProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "VYRKEY", createParameterLayout()),
      presets (&parameters, makeFactoryPresets(), "Default")
{
    sourceValue = parameters.getRawParameterValue (parameterIds::source);
    listenValue = parameters.getRawParameterValue (parameterIds::listen);
    monoBuffer.assign (8192, 0.0f);
}

void KeyProcessor::prepareToPlay (double, int samplesPerBlock)
{
    if ((size_t) samplesPerBlock > monoBuffer.size())
        monoBuffer.resize ((size_t) samplesPerBlock, 0.0f);

    setLatencySamples (0);
}

void KeyProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numInputs = getTotalNumInputChannels();
    for (int channel = numInputs; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

bool KeyProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    if (input != output)
        return false;

    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* KeyProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

int KeyProcessor::getNumPrograms()
{
    return (int) presets.factoryPresets.size();
}

void KeyProcessor::setCurrentProgram (int index)
{
    presets.applyFactory (index);
}

const juce::String KeyProcessor::getProgramName (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return {};

    return presets.factoryPresets[(size_t) index].name;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KeyProcessor();
}
