#pragma once

#include "CommandLine.h"

// Analyses every file of the options in parallel and prints the results in the order given.
// Returns the process exit status: 0 when every file was analysed, 1 when some failed.
int runBatch (const AnalyzeOptions& options);
