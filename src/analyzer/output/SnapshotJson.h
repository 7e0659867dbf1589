#pragma once

#include "analyzer/decode/BeatEvidence.h"
#include "engine/KeySnapshot.h"

#include <string>

// Reads back a snapshot written by formatSnapshotJson. False when the text is not such an
// object, or holds a value no analysis gives (a key, tempo or certainty out of range); a
// null (non-finite) number reads as NaN.
bool parseSnapshotJson (const std::string& text, KeySnapshot& snapshot);

// Reads the beat evidence of a stored result (formatStoredResultJson). False when the text
// has none, as the results of earlier versions.
bool parseBeatEvidence (const std::string& text, BeatEvidence& beat);
