#pragma once

#include "engine/KeySnapshot.h"

#include <string>

// Reads back a snapshot written by formatSnapshotJson. False when the text is not such an
// object, or holds a value no analysis gives (a key, tempo or certainty out of range); a
// null (non-finite) number reads as NaN.
bool parseSnapshotJson (const std::string& text, KeySnapshot& snapshot);
