/*
 * Turns key and pitch-class indices into display names, Camelot codes, relative keys and scales;
 * the key-naming and Camelot functions give a dash for a negative key.
 */
#pragma once

#include "engine/KeyIndex.h"

#include <juce_core/juce_core.h>

#include <array>

// Every function here is pure and thread-safe.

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
