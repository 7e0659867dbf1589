#pragma once

#include <string>

// True when both files decode, through the analyser's own decoder, to the same rate,
// channels and samples, bit for bit; otherwise false with a reason.
bool decodeToSameAudio (const std::string& original, const std::string& copy, std::string& error);
