#pragma once

#include <cstddef>

// Some libraries abort the process when an allocation fails (FFTW) or write through the null
// pointer they got (parts of JUCE), so a file is only started when the memory it will need is
// there: the analysis asks for it first and refuses the file if the system says no.

// The bytes one engine takes, measured once when first asked (0 where it cannot be measured).
std::size_t engineFootprintBytes();

// True when the system grants this many bytes at the moment (they are given back at once).
bool memoryIsAvailable (std::size_t bytes) noexcept;

constexpr const char* notEnoughMemory = "not enough memory to analyse it";
