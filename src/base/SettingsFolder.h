#pragma once

#include <juce_core/juce_core.h>

namespace vyr
{
// The user's Documents folder as the system reports it.
juce::File documentsFolder();

// <Documents>/DI-DEDIVI/VYR: the maker's folder for small settings files, shared with its
// other products. Created on every call; a failure to create it is left to the caller's
// file operations to report.
juce::File settingsFolder();
} // namespace vyr
