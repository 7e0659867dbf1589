#pragma once

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
// Windows keeps the Documents folder in the user's shell-folder registry entry rather than
// under any environment variable, so a test points that entry at a temporary folder and
// back. Test runs use a private wine prefix, whose registry is their own.
juce::String currentDocumentsFolderEntry();
void setDocumentsFolderEntry (const juce::String& path);
#endif
