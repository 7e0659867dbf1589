#pragma once

#include "engine/EngineProfile.h"
#include "engine/SourceMode.h"

#include <juce_core/juce_core.h>

// What the analyser prints for each file.
enum class OutputStyle
{
    summary, // one line for a person
    json, // one JSON object with the final result
    trace // one JSON object per publication step
};

struct AnalyzeOptions
{
    SourceMode source = SourceMode::Auto;
    EngineProfile profile = EngineProfile::refined; // the analyser is for finding a library's keys
    OutputStyle output = OutputStyle::summary;
    int jobs = 0; // 0: one per core
    juce::StringArray files;
};

struct ParsedCommandLine
{
    bool valid = false;
    bool helpRequested = false;
    juce::String error; // why the arguments were refused
    AnalyzeOptions options;
};

// The arguments after the program name.
ParsedCommandLine parseCommandLine (const juce::StringArray& arguments);

juce::String usageText();
