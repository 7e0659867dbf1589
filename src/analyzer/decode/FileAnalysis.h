#pragma once

#include "analyzer/decode/AudioFileDecoder.h"
#include "analyzer/decode/BeatEvidence.h"
#include "engine/EngineProfile.h"
#include "engine/KeySnapshot.h"
#include "engine/SourceMode.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One publication step as the engine built it, and how much input it had consumed by then.
struct TraceStep
{
    KeySnapshot snapshot;
    std::int64_t inputSamples = 0;
};

enum class FileOutcome
{
    analysed,
    failed, // the reason is in error
    noAudio, // holds no audio stream: reported when named, passed over silently in a folder
    skipped // not analysed on purpose
};

// The outcome of analysing one file: either its result or the reason it failed.
struct FileAnalysis
{
    std::string file; // the path's bytes as given, which need not be valid UTF-8
    EngineProfile profile = EngineProfile::refined;
    FileOutcome outcome = FileOutcome::failed;
    bool tagged = false; // analysed, and its key and tempo written into its tags
    std::string error;
    double durationSeconds = 0.0;
    KeySnapshot result;
    BeatEvidence beat; // how steadily its onsets repeat at result.bpm
};

struct AnalysisSettings
{
    SourceMode source = SourceMode::Auto;
    DecoderChoice decoder = DecoderChoice::automatic;
    EngineProfile profile = EngineProfile::refined;
    std::function<void (const TraceStep&)> onTraceStep; // when set, called for every publication step
    std::function<void (float)> onProgress; // when set, called with the progress as it grows
};

// Runs the file through a freshly made engine exactly as the plug-in feeds it for a host:
// prepared at the file's rate, listening, in blocks of 512 frames. progress, when given, goes
// from 0 to 1. Where the platform allows, in a worker process (AnalysisWorker.h), so that a
// crash while decoding fails this file only.
FileAnalysis analyseFile (const std::string& path, const AnalysisSettings& settings, std::atomic<float>* progress = nullptr);

// The same in this process. A shortage of memory fails the file ("not enough memory"), never
// the process.
FileAnalysis analyseFileHere (const std::string& path, const AnalysisSettings& settings, std::atomic<float>* progress = nullptr);

// Makes what every analysis shares (the transforms' plans) once, before any file.
void prepareAnalysis();
