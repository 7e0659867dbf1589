#pragma once

#include "engine/EngineProfile.h"
#include "engine/KeySnapshot.h"
#include "engine/SourceMode.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>

// One publication step as the engine built it, and how much input it had consumed by then.
struct TraceStep
{
    KeySnapshot snapshot;
    std::int64_t inputSamples = 0;
};

// The outcome of analysing one file: either its result or the reason it failed.
struct FileAnalysis
{
    juce::String file; // as given on the command line
    EngineProfile profile = EngineProfile::refined;
    bool succeeded = false;
    juce::String error;
    double durationSeconds = 0.0;
    KeySnapshot result;
};

struct AnalysisSettings
{
    SourceMode source = SourceMode::Auto;
    EngineProfile profile = EngineProfile::refined;
    std::function<void (const TraceStep&)> onTraceStep; // when set, called for every publication step
};

// Runs the file through a freshly made engine exactly as the plug-in feeds it for a host:
// prepared at the file's rate, listening, in blocks of 512 frames. progress, when given, goes from 0 to 1.
FileAnalysis analyseFile (const juce::String& path, const AnalysisSettings& settings, std::atomic<float>* progress = nullptr);
