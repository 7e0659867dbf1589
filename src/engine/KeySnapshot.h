#pragma once

#include "engine/KeyIndex.h"

// One section of the song orbit: where it starts on the activeSeconds clock, and its key.
struct OrbitEntry
{
    float startSeconds = 0.0f;
    int key = -1;
};

// The engine's published result: a fixed-size plain record, always copied whole, so any
// thread can take a copy without the audio thread ever waiting on it.
struct KeySnapshot
{
    static constexpr int maxOrbitEntries = 48;

    int key = -1;
    float score = 0.0f;
    float certainty = 0.0f;
    bool confirmed = false;
    int altKeys[3] { -1, -1, -1 };
    float altScores[3] {};
    float chroma[numPitchClasses] {};
    float bpm = 0.0f;
    float activeSeconds = 0.0f;
    float inputLevel = 0.0f;
    float lowEnergyRatio = 0.0f;
    int keyHint = -1;
    float chordShare[numKeys] {};
    bool vocalLike = false;
    int orbitCount = 0;
    OrbitEntry orbit[maxOrbitEntries] {};
};
