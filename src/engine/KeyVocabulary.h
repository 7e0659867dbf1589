#pragma once

#include <juce_core/juce_core.h>

#include <array>

// Key index: 0..11 major on that tonic, 12..23 natural minor on index - 12, -1 no key.
// Pitch class: 0..11 with 0 = C. Every function here is pure and thread-safe.
constexpr int numKeys = 24; // 12 major then 12 minor
constexpr int noKey = -1;

int wrapPitchClass (int pitchClass) noexcept;
bool isMinor (int key) noexcept;
int tonicOf (int key) noexcept;

int relativeKey (int key) noexcept;
bool usesFlats (int key) noexcept;

juce::String noteName (int pitchClass, int key);
juce::String noteNameSpanish (int pitchClass, int key);
juce::String keyName (int key);
juce::String keyNameSpanish (int key);
juce::String camelotCode (int key);

std::array<int, 7> scalePitchClasses (int key) noexcept;
