#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Music-like material (a triad and noise) with the values a careless pass-through
// would alter sprinkled in: peaks above full scale, subnormals and negative zero.
// Each channel differs, so swapped or mixed channels show.
juce::AudioBuffer<float> makeWideRangeSignal (int numChannels, int numSamples, double sampleRate);

// Stereo bursts of swept tones (200 Hz to 3 kHz) with smooth edges: band-limited, so a
// resampling path keeps their level and shape. Left and right differ in sweep, level
// and timing.
juce::AudioBuffer<float> makeToneBursts (double sampleRate);
