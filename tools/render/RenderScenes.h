#pragma once

#include "engine/KeySnapshot.h"

#include <juce_core/juce_core.h>

#include <vector>

// One picture of the editor: the result it shows, whether it listens, how long it has been
// open, the theme, and an optional toast.
struct RenderScene
{
    juce::String fileName;
    KeySnapshot snapshot;
    bool listening = true;
    bool light = false;
    int ticks = 45;
    juce::String toast;
};

std::vector<RenderScene> makeRenderScenes();
