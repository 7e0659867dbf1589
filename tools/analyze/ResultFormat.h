#pragma once

#include "FileAnalysis.h"

#include <string>

// The line for a person: file, key, Camelot code, Spanish name, tempo, certainty,
// confirmed or tentative, and the first two alternatives.
std::string formatSummaryLine (const FileAnalysis& analysis);

// The complete final result as one JSON object on one line.
std::string formatJsonResult (const FileAnalysis& analysis);

// The header row of the CSV output, and one row per file.
std::string formatCsvHeader();
std::string formatCsvRow (const FileAnalysis& analysis);

// The snapshot's own fields as one JSON object, as the results database keeps them.
std::string formatSnapshotJson (const KeySnapshot& snapshot);

// One JSON line per publication step, in order.
std::string formatTraceLines (const FileAnalysis& analysis);

// The stderr line of a file that could not be analysed.
std::string formatErrorLine (const FileAnalysis& analysis);
