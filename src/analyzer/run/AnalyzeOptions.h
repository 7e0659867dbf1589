#pragma once

#include "analyzer/decode/AudioFileDecoder.h"
#include "analyzer/run/LibraryOptions.h"
#include "engine/EngineProfile.h"
#include "engine/SourceMode.h"

#include <string>
#include <vector>

// What the analyser prints for each file.
enum class OutputStyle
{
    summary, // one line for a person
    json, // one JSON object with the final result
    csv, // one row of comma-separated values, after a header row
    trace // one JSON object per publication step
};

struct AnalyzeOptions
{
    SourceMode source = SourceMode::Auto;
    EngineProfile profile = EngineProfile::refined; // the analyser is for finding a library's keys
    OutputStyle output = OutputStyle::summary;
    bool outputChosen = false;
    int jobs = 0; // 0: one per core
    DecoderChoice decoder = DecoderChoice::automatic;
    bool includeHidden = false; // hidden files and folders inside the folders given
    bool forceSummary = false; // the end summary even when stderr is not a terminal
    bool nulSeparatedList = false; // "-" reads paths each ended by a NUL byte, not a line end

    // Files, folders, and "-" for a list of paths on standard input, as given: the bytes
    // of each path, which need not be valid UTF-8.
    std::vector<std::string> inputs;

    LibraryOptions library; // tags and the results database
};
