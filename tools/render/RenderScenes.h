#pragma once

#include "engine/KeySnapshot.h"

#include <juce_core/juce_core.h>

#include <vector>

// One picture of the editor: the result it shows, whether it listens, how long it has been
// open, the theme, an optional toast, and the scale it is drawn at (0.6 for a window 660
// wide).
struct RenderScene
{
    juce::String fileName;
    KeySnapshot snapshot;
    bool listening = true;
    bool light = false;
    int ticks = 45;
    juce::String toast;
    float scale = 1.0f;
};

std::vector<RenderScene> makeRenderScenes();
