#include "BatchRun.h"
#include "CommandLine.h"
#include "DatabaseExport.h"

#include <juce_core/juce_core.h>

#include <cstdio>

int main (int argc, char* argv[])
{
    // Paths stay bytes: a file name need not be valid UTF-8.
    const std::vector<std::string> arguments (argv + 1, argv + argc);
    const auto parsed = parseCommandLine (arguments);

    if (parsed.helpRequested)
    {
        std::fputs (usageText().toRawUTF8(), stdout);
        return std::fflush (stdout) == 0 ? 0 : 1;
    }

    if (! parsed.valid)
    {
        std::fprintf (stderr, "vyr-key-analyze: %s\n\n%s", parsed.error.toRawUTF8(), usageText().toRawUTF8());
        return 2;
    }

    if (parsed.options.library.exportFormat != ExportFormat::none)
        return runDatabaseExport (parsed.options);

    return runBatch (parsed.options);
}
