#pragma once

#include "analyzer/decode/FileAnalysis.h"

#include <string>

// The line for a person: file, key, Camelot code, Spanish name, tempo, certainty,
// confirmed or tentative, and the first two alternatives; "; stored" ends the line of a
// result taken from the results database rather than analysed now.
std::string formatSummaryLine (const FileAnalysis& analysis, bool stored = false);

// The complete final result as one JSON object on one line.
std::string formatJsonResult (const FileAnalysis& analysis);

// The header row of the CSV output, and one row per file.
std::string formatCsvHeader();
std::string formatCsvRow (const FileAnalysis& analysis);

// The snapshot's own fields as one JSON object.
std::string formatSnapshotJson (const KeySnapshot& snapshot);

// As the results database keeps a result: the snapshot's fields and the beat evidence.
std::string formatStoredResultJson (const KeySnapshot& snapshot, const BeatEvidence& beat);

// The JSON line of one publication step, the step-th of the file (from 0), analysed with
// the given profile.
std::string formatTraceLine (const std::string& file, EngineProfile profile, std::int64_t step, const TraceStep& entry);

// The stderr line of a file that could not be analysed.
std::string formatErrorLine (const FileAnalysis& analysis);
