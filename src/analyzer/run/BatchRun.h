#pragma once

#include "analyzer/run/AnalyzeOptions.h"

// Analyses every file of the options in parallel and prints the results in the order given.
// Returns the process exit status (runExitStatus, RunSummary.h).
int runBatch (const AnalyzeOptions& options);
