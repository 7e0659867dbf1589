#pragma once

#include "display/DisplayState.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// The geometry of the key centre helix: twelve places one quarter turn apart on a turning
// helix, holding the pitch classes in circle-of-fifths order so that the seven notes of the
// shown key sit on the neighbouring places 3 to 9.
namespace helix
{
constexpr int numPlaces = 12;
constexpr int firstKeyPlace = 3;
constexpr int lastKeyPlace = 9;
constexpr float radiusX = 150.0f;
constexpr float levelY = 222.0f;

// The point at helix position p (whole numbers are the places) and its depth, -1 at the
// back to +1 at the front.
juce::Point<float> point (double position, double spinPhase, float centreX) noexcept;
float depth (double position, double spinPhase) noexcept;

bool isKeyShown (const DisplayState& state) noexcept;

// The pitch class held by a place; with no key shown C sits at place 1.
int pitchClassAt (int place, bool keyShown, int key) noexcept;

// The mean of the points of the key's seven places.
juce::Point<float> keyCentre (double spinPhase, float centreX) noexcept;

// While searching, a note twinkles when its share of the pitch-class profile is strong.
bool isLitWhileSearching (int pitchClass, float chroma, double clockSeconds) noexcept;

struct Note
{
    int place = 0;
    int pitchClass = 0;
    juce::Point<float> position;
    float depth = 0.0f;
    bool lit = false;
    bool tonic = false;
    float radius = 0.0f;
    juce::String label;
};

// The twelve notes in place order, as they are to be drawn for this state.
std::array<Note, numPlaces> layoutNotes (const DisplayState& state, float centreX);
} // namespace helix
