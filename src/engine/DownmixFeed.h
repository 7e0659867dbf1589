#pragma once

#include "engine/KeyEngine.h"

// Feeds one block of one or more channels to the engine as their mean, in pieces that fit
// the scratch buffer. The plug-in and the offline analyser both feed the engine this way,
// so they reach the same results from the same audio. Allocates nothing.
void feedDownmix (KeyEngine& engine, const float* const* channels, int numChannels, int numSamples, float* scratch, int scratchSize) noexcept;
