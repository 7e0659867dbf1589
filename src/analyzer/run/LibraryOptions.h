#pragma once

#include "analyzer/tags/KeyTagText.h"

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
    bool overwrite = false; // unproven values replace a file's own key and tempo tags
    juce::String database; // empty: no database
    ExportFormat exportFormat = ExportFormat::none;
};

// Each returns why the value was refused, or an empty string when it was taken.
juce::String parseTagNotation (LibraryOptions& options, const juce::String& value);
juce::String parseDatabaseFile (LibraryOptions& options, const juce::String& value);
juce::String parseExportFormat (LibraryOptions& options, const juce::String& value);

// Why the options do not go together, or empty when they do.
juce::String checkLibraryOptions (const LibraryOptions& options, bool hasInputs);
