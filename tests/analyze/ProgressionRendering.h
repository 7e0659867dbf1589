#pragma once

// Chord progressions in all 24 keys, played by General MIDI instruments through fluidsynth.
// Also written by vyr-analyze-fixture-writer for the comparison with the Windows build.

#include "AnalyserRun.h"
#include "ProgressionMidi.h"

#include <vector>

inline const juce::File soundFont ("/usr/share/sounds/sf2/FluidR3_GM.sf2");
inline constexpr double progressionBpm = 100.0;
inline constexpr int progressionRepeats = 2; // 16 bars, 38.4 s

struct Rendering
{
    int key;
    double sampleRate;
    juce::File audio;
};

// Renders every MIDI file at once, one synthesiser process each.
inline bool renderAll (const std::vector<Rendering>& renderings, const juce::File& folder)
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
        processes.push_back (spawnProgram (command, folder.getChildFile ("render.out"), folder.getChildFile ("render.err")));
    }

    bool allRendered = true;
    for (auto pid : processes)
        allRendered = waitForExit (pid) == 0 && allRendered;

    return allRendered;
}

// One rendering a key, in the key's order, alternately at 44.1 and 48 kHz.
inline std::vector<Rendering> progressionRenderings (const juce::File& folder)
{
    std::vector<Rendering> renderings;

    for (int key = 0; key < 24; ++key)
    {
        const double rate = key % 2 == 0 ? 44100.0 : 48000.0;
        renderings.push_back ({ key, rate, folder.getChildFile ("progression-" + juce::String (key) + ".wav") });
    }

    return renderings;
}
