/*
 * Computes where the helix's twelve notes stand, how large they are and which are lit, for one
 * instant of the display state. layoutNotes first settles whether a key is shown, and that answer
 * decides the rotation of the places, the lighting rule and the spelling of the labels. Nothing is
 * stored between calls: motion comes solely from the spin phase and clock passed in.
 */
#include "views/HelixLayout.h"

#include "engine/KeyVocabulary.h"

#include <algorithm>
#include <cmath>

namespace helix
{
namespace
{
    double angle (double position, double spinPhase) noexcept
    {
        return position * juce::MathConstants<double>::halfPi + spinPhase;
    }

    // Rotates the circle of fifths so that the key's relative major tonic lands on place 4.
    int placeOffset (bool keyShown, int key) noexcept
    {
        if (! keyShown)
            return 11;

        // With majorTonic 7, fifthsPosition is 49 % 12 = 1 and the offset is 9; pitchClassAt then
        // turns place 4 into 13, wrapped to 1, and 1 * 7 gives 7 again.
        const int majorTonic = tonicOf (isMinor (key) ? relativeKey (key) : key);
        const int fifthsPosition = majorTonic * 7 % numPitchClasses;
        return (fifthsPosition + 8) % numPitchClasses;
    }

    bool isInScale (int pitchClass, int key) noexcept
    {
        const auto scale = scalePitchClasses (key);
        return std::find (scale.begin(), scale.end(), pitchClass) != scale.end();
    }

    bool isLit (int pitchClass, const DisplayState& state, bool keyShown) noexcept
    {
        if (keyShown)
            return isInScale (pitchClass, state.snapshot.key);

        return state.listening && isLitWhileSearching (pitchClass, state.snapshot.chroma[pitchClass], state.clockSeconds);
    }

    float noteRadius (const Note& note) noexcept
    {
        // Scales from 0.75 at the back to 1.1 at the front, so a tonic's radius runs from 9.75 to
        // 14.3. Depth, lit and tonic must be filled in before this is called.
        const float size = (note.depth + 1.0f) * 0.175f + 0.75f;
        return (note.tonic ? 13.0f : (note.lit ? 8.5f : 4.5f)) * size;
    }
} // namespace

juce::Point<float> point (double position, double spinPhase, float centreX) noexcept
{
    const double theta = angle (position, spinPhase);
    // Neighbouring places are 29 units apart in height around the middle position 5.5; a point at
    // the front (sine +1) sits 45 lower.
    return { centreX + radiusX * (float) std::cos (theta),
             levelY - 29.0f * (float) (position - 5.5) + 45.0f * (float) std::sin (theta) };
}

float depth (double position, double spinPhase) noexcept
{
    return (float) std::sin (angle (position, spinPhase));
}

bool isKeyShown (const DisplayState& state) noexcept
{
    return state.hasKey && state.snapshot.key >= 0 && state.snapshot.key < numKeys;
}

int pitchClassAt (int place, bool keyShown, int key) noexcept
{
    return wrapPitchClass (place + placeOffset (keyShown, key)) * 7 % numPitchClasses;
}

juce::Point<float> keyCentre (double spinPhase, float centreX) noexcept
{
    juce::Point<float> sum;
    for (int place = firstKeyPlace; place <= lastKeyPlace; ++place)
        sum += point (place, spinPhase, centreX);

    return sum / (float) (lastKeyPlace - firstKeyPlace + 1);
}

bool isLitWhileSearching (int pitchClass, float chroma, double clockSeconds) noexcept
{
    const double n = pitchClass;
    const double twinkle = 0.5 * std::sin (12.9898 * n + 7.3 * clockSeconds) * std::cos (4.1 * n + 3.7 * clockSeconds) + 0.5;
    // The twinkle moves the factor between 0.75 and 1: a chroma of 0.55 or less stays dark, one
    // above about 0.733 stays lit, and 0.6 needs a twinkle over two thirds.
    return (0.25 * twinkle + 0.75) * (double) chroma > 0.55;
}

std::array<Note, numPlaces> layoutNotes (const DisplayState& state, float centreX)
{
    const bool keyShown = isKeyShown (state);
    const int key = state.snapshot.key;
    std::array<Note, numPlaces> notes;

    for (int place = 0; place < numPlaces; ++place)
    {
        auto& note = notes[(size_t) place];
        note.place = place;
        note.pitchClass = pitchClassAt (place, keyShown, key);
        note.position = point (place, state.spinPhase, centreX);
        note.depth = depth (place, state.spinPhase);
        note.lit = isLit (note.pitchClass, state, keyShown);
        note.tonic = keyShown && note.pitchClass == tonicOf (key);
        note.radius = noteRadius (note);
        // Sharps unless a key is shown, whatever tentative key the search holds.
        note.label = noteName (note.pitchClass, keyShown ? key : noKey);
    }

    return notes;
}
} // namespace helix
