/*
 * Picks one of the program's modes and turns its outcome into the exit code. An argument pair
 * starting with analysisWorkerArgument makes the process an analysis worker; otherwise the command
 * line leads to the help text, a database export or a batch run.
 */
#include "analyzer/platform/ProgramArguments.h"
#include "analyzer/platform/StandardStreams.h"
#include "analyzer/run/AnalysisWorker.h"
#include "analyzer/run/BatchRun.h"
#include "analyzer/run/CommandLine.h"
#include "analyzer/run/DatabaseExport.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstring>

int main (int argc, char* argv[])
{
    reserveStandardStreams();

    // Tested before parsing, so the worker argument never reaches parseCommandLine in this form.
    if (argc == 3 && std::strcmp (argv[1], analysisWorkerArgument) == 0)
        return runAnalysisWorker (argv[2]);

    useStandardStreamsAsBytes();
    const auto arguments = programArguments (argc, argv);
    const auto parsed = parseCommandLine (arguments);

    // Help comes before the validity check, so it is printed even if other arguments were refused.
    if (parsed.helpRequested)
    {
        std::fputs (usageText().toRawUTF8(), stdout);
        return std::fflush (stdout) == 0 ? 0 : 1;
    }

    if (! parsed.valid)
    {
        std::fprintf (stderr, "vyr-key-analyze: %s\n\n%s", parsed.error.toRawUTF8(), usageText().toRawUTF8());
        // 2 marks refused arguments, apart from the 1 used for failed output.
        return 2;
    }

    if (parsed.options.library.exportFormat != ExportFormat::none)
        return runDatabaseExport (parsed.options);

    return runBatch (parsed.options);
}
