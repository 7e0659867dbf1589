#pragma once

#include "LibraryOptions.h"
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
    OutputStyle output = OutputStyle::summary;
    int jobs = 0; // 0: one per core
    juce::StringArray files;
    LibraryOptions library;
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
