#include "BatchRun.h"
#include "CommandLine.h"

#include <juce_core/juce_core.h>

#include <cstdio>

int main (int argc, char* argv[])
{
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    const auto parsed = parseCommandLine (arguments);

    if (parsed.helpRequested)
    {
        std::fputs (usageText().toRawUTF8(), stdout);
        return 0;
    }

    if (! parsed.valid)
    {
        std::fprintf (stderr, "vyr-key-analyze: %s\n\n%s", parsed.error.toRawUTF8(), usageText().toRawUTF8());
        return 2;
    }

    return runBatch (parsed.options);
}
