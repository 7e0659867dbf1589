#pragma once

#include "analyzer/run/AnalyzeOptions.h"

// Prints every result kept in the --db database as CSV or JSON lines, analysing nothing.
// Returns the exit status: 0 when all was printed, 1 otherwise.
int runDatabaseExport (const AnalyzeOptions& options);
