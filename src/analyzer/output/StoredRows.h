#pragma once

#include "analyzer/db/ResultDatabase.h"

#include <string>
#include <vector>

// Removes the stored rows that could not have come from an analysis (edited or damaged:
// a key, tempo, certainty or duration out of range, or a result that does not read back),
// and returns how many there were.
int leaveOutUnusableRows (std::vector<StoredResult>& rows);
