#pragma once

#include "analyzer/run/AnalyzeOptions.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

struct ParsedCommandLine
{
    bool valid = false;
    bool helpRequested = false;
    juce::String error; // why the arguments were refused
    AnalyzeOptions options;
};

// One command-line option. apply receives the value (empty for an option without one) and
// returns why it was refused, or an empty string when it was accepted.
struct OptionRule
{
    const char* name; // "--json"
    const char* valueName; // "N" for "--jobs N"; nullptr for an option without a value
    const char* help;
    std::function<juce::String (AnalyzeOptions&, const juce::String& value)> apply;
};

// Every option the analyser accepts, in the order the usage lists them.
const std::vector<OptionRule>& optionRules();

// The arguments after the program name, as bytes.
ParsedCommandLine parseCommandLine (const std::vector<std::string>& arguments);

juce::String usageText();
