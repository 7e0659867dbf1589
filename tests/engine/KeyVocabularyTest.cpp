/*
 * Checks the naming of keys and notes against one written-out table: English and Spanish names,
 * Camelot codes, relative keys, the choice of flats or sharps, and scale spelling. The table
 * covers all 24 keys, and the tests after it cover what it cannot: no key at all, pitch classes
 * outside 0 to 11, and the pairing of Camelot codes.
 */
#include "engine/KeyVocabulary.h"

#include <gtest/gtest.h>

namespace
{
struct VocabularyRow
{
    int key;
    const char* name;
    const char* spanish;
    const char* camelot;
    int relative;
    bool flats;
    const char* scale;
};

// Each pitch class has one sharp name and one flat name, and the key picks between the two sets.
// The scales are therefore not spelled by strict theory: F# major ends on F, not E#, and Eb minor
// contains B, not Cb. A change to the note names must keep to this.
const VocabularyRow vocabulary[] = {
    { 0, "C MAJOR", "DO MAYOR", "8B", 21, false, "C D E F G A B" },
    { 1, "Db MAJOR", "REb MAYOR", "3B", 22, true, "Db Eb F Gb Ab Bb C" },
    { 2, "D MAJOR", "RE MAYOR", "10B", 23, false, "D E F# G A B C#" },
    { 3, "Eb MAJOR", "MIb MAYOR", "5B", 12, true, "Eb F G Ab Bb C D" },
    { 4, "E MAJOR", "MI MAYOR", "12B", 13, false, "E F# G# A B C# D#" },
    { 5, "F MAJOR", "FA MAYOR", "7B", 14, true, "F G A Bb C D E" },
    { 6, "F# MAJOR", "FA# MAYOR", "2B", 15, false, "F# G# A# B C# D# F" },
    { 7, "G MAJOR", "SOL MAYOR", "9B", 16, false, "G A B C D E F#" },
    { 8, "Ab MAJOR", "LAb MAYOR", "4B", 17, true, "Ab Bb C Db Eb F G" },
    { 9, "A MAJOR", "LA MAYOR", "11B", 18, false, "A B C# D E F# G#" },
    { 10, "Bb MAJOR", "SIb MAYOR", "6B", 19, true, "Bb C D Eb F G A" },
    { 11, "B MAJOR", "SI MAYOR", "1B", 20, false, "B C# D# E F# G# A#" },
    { 12, "C MINOR", "DO MENOR", "5A", 3, true, "C D Eb F G Ab Bb" },
    { 13, "C# MINOR", "DO# MENOR", "12A", 4, false, "C# D# E F# G# A B" },
    { 14, "D MINOR", "RE MENOR", "7A", 5, true, "D E F G A Bb C" },
    { 15, "Eb MINOR", "MIb MENOR", "2A", 6, true, "Eb F Gb Ab Bb B Db" },
    { 16, "E MINOR", "MI MENOR", "9A", 7, false, "E F# G A B C D" },
    { 17, "F MINOR", "FA MENOR", "4A", 8, true, "F G Ab Bb C Db Eb" },
    { 18, "F# MINOR", "FA# MENOR", "11A", 9, false, "F# G# A B C# D E" },
    { 19, "G MINOR", "SOL MENOR", "6A", 10, true, "G A Bb C D Eb F" },
    { 20, "G# MINOR", "SOL# MENOR", "1A", 11, false, "G# A# B C# D# E F#" },
    { 21, "A MINOR", "LA MENOR", "8A", 0, false, "A B C D E F G" },
    { 22, "Bb MINOR", "SIb MENOR", "3A", 1, true, "Bb C Db Eb F Gb Ab" },
    { 23, "B MINOR", "SI MENOR", "10A", 2, false, "B C# D E F# G A" },
};

// Spells the scale with the key's own choice of flats or sharps, so one string checks the scale's
// notes, their order from the tonic and their names together.
juce::String namedScale (int key)
{
    juce::StringArray names;
    for (int pc : scalePitchClasses (key))
        names.add (noteName (pc, key));
    return names.joinIntoString (" ");
}
} // namespace

TEST (KeyVocabulary, EveryKeyMatchesTheTable)
{
    for (const auto& row : vocabulary)
    {
        SCOPED_TRACE (row.key);
        EXPECT_EQ (keyName (row.key), row.name);
        EXPECT_EQ (keyNameSpanish (row.key), row.spanish);
        EXPECT_EQ (camelotCode (row.key), row.camelot);
        EXPECT_EQ (relativeKey (row.key), row.relative);
        EXPECT_EQ (usesFlats (row.key), row.flats);
        EXPECT_EQ (namedScale (row.key), row.scale);
        // Going to the relative and back must return to the start, as in 0 to 21 to 0.
        EXPECT_EQ (relativeKey (relativeKey (row.key)), row.key);
    }
}

TEST (KeyVocabulary, NoKeyGivesDashAndSharps)
{
    EXPECT_EQ (keyName (-1), "-");
    EXPECT_EQ (keyNameSpanish (-1), "-");
    EXPECT_EQ (camelotCode (-1), "-");
    EXPECT_FALSE (usesFlats (-1));
    // Without a key the sharp names are used, so pitch class 3 is D# here although it is Eb in C
    // minor.
    EXPECT_EQ (noteName (3, -1), "D#");
    EXPECT_EQ (noteNameSpanish (10, -1), "LA#");
}

TEST (KeyVocabulary, PitchClassesWrapInBothDirections)
{
    EXPECT_EQ (noteName (-1, 0), "B");
    EXPECT_EQ (noteName (12, 0), "C");
    // -11 wraps to 1, and key 15 uses flats, so the name is Db. A plain % would leave the number
    // negative.
    EXPECT_EQ (noteName (-11, 15), "Db");
    EXPECT_EQ (noteNameSpanish (25, 3), "REb");
}

TEST (KeyVocabulary, RelativeKeysShareTheCamelotNumber)
{
    for (int key = 0; key < 12; ++key)
    {
        const auto major = camelotCode (key);
        const auto minor = camelotCode (relativeKey (key));
        // Dropping the letter leaves the number: 8B and 8A both give 8. Starting from the twelve
        // majors is enough, since their relatives are the twelve minors.
        EXPECT_EQ (major.dropLastCharacters (1), minor.dropLastCharacters (1)) << key;
        EXPECT_TRUE (major.endsWith ("B"));
        EXPECT_TRUE (minor.endsWith ("A"));
    }
}
