#pragma once

#include "PassThroughRun.h"

// The sample rates and block sizes a hosted plug-in is played through: the common
// rates and two rare ones, a host that calls with one sample at a time, empty blocks
// (hosts send them to flush parameter changes) and odd sizes below the maximum.
std::vector<PassThroughCase> standardPassThroughCases();
