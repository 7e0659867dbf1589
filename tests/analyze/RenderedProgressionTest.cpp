#include "AnalyserRun.h"
#include "AudioFixtures.h"
#include "ProgressionMidi.h"
#include "engine/KeyVocabulary.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
const juce::File soundFont ("/usr/share/sounds/sf2/FluidR3_GM.sf2");
constexpr double progressionBpm = 100.0;
constexpr int progressionRepeats = 2; // 16 bars, 38.4 s

struct Rendering
{
    int key;
    double sampleRate;
    juce::File audio;
};

// Renders every MIDI file at once, one synthesiser process each.
bool renderAll (const std::vector<Rendering>& renderings, const FixtureFolder& folder)
{
    std::vector<pid_t> processes;

    for (const auto& rendering : renderings)
    {
        const auto midi = rendering.audio.withFileExtension ("mid");
        if (! progression::writeMidiFile (midi, rendering.key, progressionBpm, progressionRepeats))
            return false;

        juce::StringArray command { "fluidsynth", "-n", "-i", "-q", "-g", "0.5" };
        command.addArray ({ "-r", juce::String ((int) rendering.sampleRate) });
        command.addArray ({ "-F", rendering.audio.getFullPathName() });
        command.addArray ({ soundFont.getFullPathName(), midi.getFullPathName() });
        processes.push_back (spawnProgram (command, folder.file ("render.out"), folder.file ("render.err")));
    }

    bool allRendered = true;
    for (auto pid : processes)
        allRendered = waitForExit (pid) == 0 && allRendered;

    return allRendered;
}
// With VYR_KEEP_RENDERINGS naming a folder, the renderings are copied there to listen to or
// to analyse by hand.
void keepCopiesIfAsked (const std::vector<Rendering>& renderings)
{
    const auto keepIn = juce::SystemStats::getEnvironmentVariable ("VYR_KEEP_RENDERINGS", {});
    if (keepIn.isEmpty())
        return;

    const juce::File folder (keepIn);
    folder.createDirectory();
    for (const auto& rendering : renderings)
        rendering.audio.copyFileTo (folder.getChildFile (keyName (rendering.key).replace (" ", "-") + ".wav"));
}
} // namespace

// Real instruments from a General MIDI soundfont, not synthetic tones: the analyser must name
// the key of a piano, bass, flute and drum arrangement in every one of the 24 keys.
TEST (AnalyzeRenderedProgressions, NamesTheKeyInEveryMajorAndMinorKey)
{
    ASSERT_TRUE (soundFont.existsAsFile()) << "the General MIDI soundfont is missing: run scripts/setup.sh";

    FixtureFolder folder;
    std::vector<Rendering> renderings;

    for (int key = 0; key < 24; ++key)
    {
        const double rate = key % 2 == 0 ? 44100.0 : 48000.0;
        renderings.push_back ({ key, rate, folder.file ("progression-" + juce::String (key) + ".wav") });
    }

    ASSERT_TRUE (renderAll (renderings, folder)) << "fluidsynth failed: run scripts/setup.sh";
    keepCopiesIfAsked (renderings);

    for (const char* profile : { "classic", "refined" })
    {
        SCOPED_TRACE (profile);
        juce::StringArray arguments { "--json", "--profile", profile };
        for (const auto& rendering : renderings)
            arguments.add (rendering.audio.getFullPathName());

        const auto run = runAnalyser (arguments);
        ASSERT_EQ (run.status, 0) << run.err;
        const auto lines = run.outLines();
        ASSERT_EQ (lines.size(), (int) renderings.size());
        std::cout << "  " << profile << ":\n";

        for (size_t i = 0; i < renderings.size(); ++i)
        {
            const auto result = juce::JSON::parse (lines[(int) i]);
            const int expected = renderings[i].key;
            const int found = (int) result["key"];

            std::cout << "  " << keyName (expected).paddedRight (' ', 9) << " -> " << keyName (found).paddedRight (' ', 9)
                      << (result["confirmed"] ? " confirmed" : " tentative") << "  certainty " << (double) result["certainty"]
                      << "  " << (double) result["bpm"] << " BPM\n";

            EXPECT_EQ (found, expected) << "rendered in " << keyName (expected) << ", analysed as " << keyName (found);
            EXPECT_TRUE ((bool) result["confirmed"]) << keyName (expected);
        }
    }
}
