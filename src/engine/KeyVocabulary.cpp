/*
 * Translates key and pitch-class indices into note names, key names, Camelot codes and scales by
 * table lookup. Indices are reduced to a tonic first, and the key's mode then selects the table or
 * offset. The naming functions share usesFlats, so the English and Spanish spellings of a key
 * agree.
 */
#include "engine/KeyVocabulary.h"

namespace
{
const char* const sharpNames[numPitchClasses] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
const char* const flatNames[numPitchClasses] { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
const char* const sharpNamesSpanish[numPitchClasses] { "DO", "DO#", "RE", "RE#", "MI", "FA", "FA#", "SOL", "SOL#", "LA", "LA#", "SI" };
const char* const flatNamesSpanish[numPitchClasses] { "DO", "REb", "RE", "MIb", "MI", "FA", "SOLb", "SOL", "LAb", "LA", "SIb", "SI" };

// Camelot number by the tonic of a major key.
constexpr int camelotNumbers[numPitchClasses] { 8, 3, 10, 5, 12, 7, 2, 9, 4, 11, 6, 1 };

// Bit n stands for tonic n. Index 8 is therefore spelled Ab as a major key, while 20 is spelled G#
// as a minor one.
constexpr unsigned majorFlatMask = 0x52A; // Db Eb F Ab Bb
constexpr unsigned minorFlatMask = 0x4AD; // C D Eb F G Bb

constexpr int majorSteps[7] { 0, 2, 4, 5, 7, 9, 11 };
constexpr int minorSteps[7] { 0, 2, 3, 5, 7, 8, 10 };
} // namespace

int wrapPitchClass (int pitchClass) noexcept
{
    // The remainder keeps the sign of the dividend, so -1 stays -1 here and needs 12 added to
    // become 11.
    const int r = pitchClass % numPitchClasses;
    return r < 0 ? r + numPitchClasses : r;
}

bool isMinor (int key) noexcept { return key >= numPitchClasses; }

int tonicOf (int key) noexcept { return wrapPitchClass (key); }

// Expects a real key, 0..23. The relative minor lies nine semitones up and the relative major
// three: 0 gives 21, and 21 gives (9 + 3) % 12 = 0.
int relativeKey (int key) noexcept
{
    const int tonic = tonicOf (key);
    return isMinor (key) ? (tonic + 3) % numPitchClasses : numPitchClasses + (tonic + 9) % numPitchClasses;
}

bool usesFlats (int key) noexcept
{
    // Without a key, notes get sharp names; shifting by a wrapped -1 would test the bit for B.
    if (key < 0)
        return false;

    const int tonic = tonicOf (key);
    const unsigned mask = isMinor (key) ? minorFlatMask : majorFlatMask;
    return ((mask >> tonic) & 1u) != 0;
}

juce::String noteName (int pitchClass, int key)
{
    const int pc = wrapPitchClass (pitchClass);
    return usesFlats (key) ? flatNames[pc] : sharpNames[pc];
}

juce::String noteNameSpanish (int pitchClass, int key)
{
    const int pc = wrapPitchClass (pitchClass);
    return usesFlats (key) ? flatNamesSpanish[pc] : sharpNamesSpanish[pc];
}

juce::String keyName (int key)
{
    if (key < 0)
        return "-";

    return noteName (tonicOf (key), key) + (isMinor (key) ? " MINOR" : " MAJOR");
}

juce::String keyNameSpanish (int key)
{
    if (key < 0)
        return "-";

    return noteNameSpanish (tonicOf (key), key) + (isMinor (key) ? " MENOR" : " MAYOR");
}

juce::String camelotCode (int key)
{
    if (key < 0)
        return "-";

    const int tonic = tonicOf (key);
    // A minor key shares the number of its relative major, three semitones up: key 21 looks up
    // index 0 and gives 8A, beside 8B for key 0.
    if (isMinor (key))
        return juce::String (camelotNumbers[(tonic + 3) % numPitchClasses]) + "A";

    return juce::String (camelotNumbers[tonic]) + "B";
}

std::array<int, 7> scalePitchClasses (int key) noexcept
{
    const int tonic = tonicOf (key);
    const int* steps = isMinor (key) ? minorSteps : majorSteps;

    std::array<int, 7> scale {};
    // Steps past the octave wrap round, so the result is in scale order, not ascending: key 7
    // gives 7, 9, 11, 0, 2, 4, 6.
    for (size_t i = 0; i < scale.size(); ++i)
        scale[i] = (tonic + steps[i]) % numPitchClasses;

    return scale;
}
