#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <optional>

struct WavAudio
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

// 32-bit float WAV, so the file holds exactly the samples given.
bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate);

// Any WAV JUCE reads (jack-record writes float WAV); nothing when unreadable.
std::optional<WavAudio> readWav (const juce::File& file);
