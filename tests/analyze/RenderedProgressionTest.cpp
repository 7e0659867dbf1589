#include "AnalyserRun.h"
#include "AudioFixtures.h"
#include "ProgressionRendering.h"
#include "engine/KeyVocabulary.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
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
    const auto renderings = progressionRenderings (folder.path());
    ASSERT_TRUE (renderAll (renderings, folder.path())) << "fluidsynth failed: run scripts/setup.sh";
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
