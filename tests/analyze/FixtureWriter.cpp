// Writes the analyser's keyed fixtures and the 24 rendered progressions into a folder and
// prints their names, one a line: the files the Windows build is compared on.

#include "KeyFixtures.h"
#include "ProgressionRendering.h"

#include <cstdio>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::fputs ("usage: vyr-analyze-fixture-writer FOLDER\n", stderr);
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();
    juce::StringArray names;

    for (const auto& keyCase : keyCases)
    {
        if (! writeFixture (folder.getChildFile (keyCase.name), keyCase))
        {
            std::fprintf (stderr, "vyr-analyze-fixture-writer: %s could not be written (its encoder comes with scripts/setup.sh)\n", keyCase.name);
            return 1;
        }

        names.add (keyCase.name);
    }

    const auto renderings = progressionRenderings (folder);

    if (! soundFont.existsAsFile() || ! renderAll (renderings, folder))
    {
        std::fputs ("vyr-analyze-fixture-writer: the progressions could not be rendered (fluidsynth and its soundfont come with scripts/setup.sh)\n", stderr);
        return 1;
    }

    for (const auto& rendering : renderings)
        names.add (rendering.audio.getFileName());

    std::fputs ((names.joinIntoString ("\n") + "\n").toRawUTF8(), stdout);
    return std::fflush (stdout) == 0 ? 0 : 1;
}
