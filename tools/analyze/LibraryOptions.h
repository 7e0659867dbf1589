#pragma once

#include "tags/KeyTagText.h"

#include <juce_core/juce_core.h>

enum class ExportFormat
{
    none,
    csv,
    json
};

// The options for working on a music library: tags and the results database.
struct LibraryOptions
{
    bool writeTags = false;
    TagNotation notation = TagNotation::standard;
    bool skipTagged = false;
    bool dryRun = false;
    juce::String database; // empty: no database
    ExportFormat exportFormat = ExportFormat::none;
    juce::String profile = "classic"; // the analysis profile each database row is kept under
};

enum class LibraryOptionKind
{
    none, // not a library option
    flag,
    valued
};

LibraryOptionKind libraryOptionKind (const juce::String& name);

// Sets a flag option; false when name is not one.
bool applyLibraryFlag (const juce::String& name, LibraryOptions& options);

// Sets an option with a value; false when the value is not accepted.
bool applyLibraryValue (const juce::String& name, const juce::String& value, LibraryOptions& options);

// Why the options do not go together, or empty when they do.
juce::String checkLibraryOptions (const LibraryOptions& options, bool hasInputFiles);

// The lines of the usage text for these options.
juce::String libraryUsageText();
