#include "AnalyserRun.h"
#include "AudioFixtures.h"
#include "MelodyMidi.h"
#include "ProgressionRendering.h"
#include "engine/KeyVocabulary.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
struct Piece
{
    juce::String name;
    int key;
    juce::File audio;
    std::vector<int> detunings; // cents
};

// The solo melodies in twelve keys each, at 90 BPM for 30 s, one synthesiser process each.
bool renderMelodies (int instrument, const juce::File& folder, std::vector<Piece>& pieces, std::vector<int> detunings)
{
    std::vector<pid_t> processes;

    for (int key : { 0, 4, 7, 10, 2, 5, 21, 14, 18, 12, 16, 23 })
    {
        const auto name = juce::String (instrument == melody::flute ? "flute" : "choir") + " in " + keyName (key);
        const auto audio = folder.getChildFile (name.replace (" ", "-") + ".wav");
        if (! melody::writeMidiFile (audio.withFileExtension ("mid"), key, instrument, 90.0, 30.0))
            return false;

        const juce::StringArray command { "fluidsynth", "-n", "-i", "-q", "-g", "0.5", "-r", "44100", "-F", audio.getFullPathName(), soundFont.getFullPathName(), audio.withFileExtension ("mid").getFullPathName() };
        processes.push_back (spawnProgram (command, folder.getChildFile ("render.out"), folder.getChildFile ("render.err")));
        pieces.push_back ({ name, key, audio, detunings });
    }

    bool allRendered = true;
    for (auto pid : processes)
        allRendered = waitForExit (pid) == 0 && allRendered;

    return allRendered;
}

struct DetunedCopy
{
    const Piece* piece;
    int cents;
    juce::File audio;
};

// Every piece resampled by each of its detunings: sox's speed moves every pitch (and the
// tempo) by the same number of cents.
bool detuneAll (const std::vector<Piece>& pieces, const juce::File& folder, std::vector<DetunedCopy>& copies)
{
    std::vector<pid_t> processes;

    for (const auto& piece : pieces)
        for (int cents : piece.detunings)
        {
            const auto audio = folder.getChildFile (piece.audio.getFileNameWithoutExtension() + (cents > 0 ? "+" : "") + juce::String (cents) + "c.wav");
            const juce::StringArray command { "sox", piece.audio.getFullPathName(), audio.getFullPathName(), "speed", juce::String (cents) + "c" };
            processes.push_back (spawnProgram (command, folder.getChildFile ("sox.out"), folder.getChildFile ("sox.err")));
            copies.push_back ({ &piece, cents, audio });
        }

    bool allWritten = true;
    for (auto pid : processes)
        allWritten = waitForExit (pid) == 0 && allWritten;

    return allWritten;
}
} // namespace

// Music tuned off A = 440 Hz by up to 45 cents is still in its key: the refined profile
// names the key of our own renders, the 24-key progressions and the solo melodies, from
// copies detuned by -45, -25, +25 and +45 cents. The choir's own sound lies about 9 cents
// flat, so its copy at -45 sits past a quarter tone below, nearer the key a semitone down
// than its own: it is left out.
TEST (AnalyzeDetunedRenderings, RefinedNamesTheUndetunedKey)
{
    ASSERT_TRUE (soundFont.existsAsFile()) << "the General MIDI soundfont is missing: run scripts/setup.sh";

    FixtureFolder folder;
    const std::vector<int> everyDetuning { -45, -25, 25, 45 };
    std::vector<Piece> pieces;

    const auto renderings = progressionRenderings (folder.path());
    ASSERT_TRUE (renderAll (renderings, folder.path())) << "fluidsynth failed: run scripts/setup.sh";
    for (const auto& rendering : renderings)
        pieces.push_back ({ "progression in " + keyName (rendering.key), rendering.key, rendering.audio, everyDetuning });

    ASSERT_TRUE (renderMelodies (melody::flute, folder.path(), pieces, everyDetuning)) << "fluidsynth failed";
    ASSERT_TRUE (renderMelodies (melody::choir, folder.path(), pieces, { -25, 25, 45 })) << "fluidsynth failed";

    std::vector<DetunedCopy> copies;
    ASSERT_TRUE (detuneAll (pieces, folder.path(), copies)) << "sox failed: run scripts/setup.sh";

    juce::StringArray arguments { "--json", "--profile", "refined", "--jobs", "4" };
    for (const auto& copy : copies)
        arguments.add (copy.audio.getFullPathName());

    const auto run = runAnalyser (arguments);
    ASSERT_EQ (run.status, 0) << run.err;
    const auto lines = run.outLines();
    ASSERT_EQ (lines.size(), (int) copies.size());

    int found = 0;
    for (size_t i = 0; i < copies.size(); ++i)
    {
        const auto& copy = copies[i];
        const int key = (int) juce::JSON::parse (lines[(int) i])["key"];
        found += key == copy.piece->key ? 1 : 0;
        EXPECT_EQ (key, copy.piece->key) << copy.piece->name << " detuned by " << copy.cents << " cents, analysed as " << keyName (key);
    }

    std::cout << "  refined: " << found << " of " << copies.size() << " detuned copies in their undetuned key\n";
}
