/*
 * Gives tests read access to the engine's own members. Apart from the two plain numbers these are
 * references, so they follow the engine as it runs and must not outlive it.
 */
#pragma once

#include "engine/KeyEngine.h"

// The tests' narrow view of the engine's internals.
struct KeyEngineTestAccess
{
    static double activeSeconds (const KeyEngine& e) { return e.activeSeconds; }
    static int sourceMode (const KeyEngine& e) { return e.sourceMode; }
    static const KeySnapshot& work (const KeyEngine& e) { return e.work; }
    // Const, yet a test can still take it: SpinLock's enter and exit are const.
    static const juce::SpinLock& publishLock (const KeyEngine& e) { return e.publishLock; }
    static const SpectralAnalyser& spectral (const KeyEngine& e) { return e.spectral; }
    static const PitchTracker& pitch (const KeyEngine& e) { return e.pitch; }
    static const TempoTracker& tempo (const KeyEngine& e) { return e.tempo; }
    static const KeyDecision& decision (const KeyEngine& e) { return e.decision; }
};
