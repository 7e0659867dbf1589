#include "RenderScenes.h"

namespace
{
// F# minor well into a song: three sections on the orbit, two alternatives, a tempo.
KeySnapshot shownSnapshot()
{
    KeySnapshot s;
    s.key = 18;
    s.score = 0.86f;
    s.certainty = 0.81f;
    s.confirmed = true;
    s.altKeys[0] = 9;
    s.altKeys[1] = 2;
    s.altKeys[2] = 13;
    s.altScores[0] = 0.71f;
    s.altScores[1] = 0.58f;
    s.altScores[2] = 0.44f;
    s.bpm = 124.0f;
    s.activeSeconds = 84.0f;
    s.inputLevel = 0.6f;

    const float chroma[12] { 0.2f, 0.9f, 0.3f, 0.2f, 0.6f, 0.2f, 1.0f, 0.2f, 0.5f, 0.8f, 0.2f, 0.5f };
    std::copy (std::begin (chroma), std::end (chroma), s.chroma);

    const OrbitEntry sections[] { { 0.0f, 9 }, { 21.5f, 18 }, { 47.0f, 2 }, { 63.0f, 18 } };
    s.orbitCount = (int) std::size (sections);
    std::copy (std::begin (sections), std::end (sections), s.orbit);
    return s;
}

// A long song with the key moving often: the orbit's waves and stars fill the whole strip,
// under the place where toasts appear.
KeySnapshot filledOrbitSnapshot()
{
    auto s = shownSnapshot();
    s.activeSeconds = 300.0f;
    const int keys[] { 9, 18, 2, 18, 13, 18, 4, 9, 18, 21, 18, 2, 18, 6 };
    s.orbitCount = (int) std::size (keys);
    for (int i = 0; i < s.orbitCount; ++i)
        s.orbit[i] = { (float) i * 21.0f, keys[i] };
    return s;
}

// A few seconds in: a tentative G major with its candidates, nothing confirmed yet.
KeySnapshot searchingSnapshot()
{
    KeySnapshot s;
    s.key = 7;
    s.score = 0.48f;
    s.certainty = 0.37f;
    s.altKeys[0] = 4;
    s.altKeys[1] = -1;
    s.altKeys[2] = 16;
    s.altScores[0] = 0.41f;
    s.altScores[2] = 0.33f;
    s.bpm = 97.5f;
    s.activeSeconds = 3.4f;
    s.inputLevel = 0.5f;

    const float chroma[12] { 0.3f, 0.1f, 0.8f, 0.1f, 0.7f, 0.2f, 0.4f, 1.0f, 0.1f, 0.4f, 0.1f, 0.9f };
    std::copy (std::begin (chroma), std::end (chroma), s.chroma);
    return s;
}

// Paused before anything was found: the processor keeps its last, empty-handed result.
KeySnapshot pausedSnapshot()
{
    KeySnapshot s;
    s.activeSeconds = 1.2f;
    return s;
}
} // namespace

std::vector<RenderScene> makeRenderScenes()
{
    std::vector<RenderScene> scenes;

    for (const bool light : { false, true })
    {
        const juce::String theme = light ? "light" : "dark";
        scenes.push_back ({ "shown-" + theme + ".png", shownSnapshot(), true, light, 45, {} });
        scenes.push_back ({ "searching-" + theme + ".png", searchingSnapshot(), true, light, 40, {} });
        scenes.push_back ({ "paused-" + theme + ".png", pausedSnapshot(), false, light, 45, {} });
    }

    const auto sent = juce::String (juce::CharPointer_UTF8 ("\xe2\x9c\x93  ENVIADO A VYR-TUNE: F# MINOR"));
    scenes.push_back ({ "toast-dark.png", shownSnapshot(), true, false, 45, sent });

    for (const bool light : { false, true })
    {
        const juce::String theme = light ? "light" : "dark";
        scenes.push_back ({ "toast-orbit-" + theme + ".png", filledOrbitSnapshot(), true, light, 45, sent });
        scenes.push_back ({ "window-660-" + theme + ".png", shownSnapshot(), true, light, 45, {}, 0.6f });
    }

    return scenes;
}
