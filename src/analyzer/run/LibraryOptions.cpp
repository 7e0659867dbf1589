/*
 * Checks the library options in two stages: the parse functions judge one value each as it
 * arrives, and checkLibraryOptions judges the combination once all are set. A refused value leaves
 * the options unchanged.
 */
#include "analyzer/run/LibraryOptions.h"

juce::String parseTagNotation (LibraryOptions& options, const juce::String& value)
{
    if (value != "standard" && value != "camelot")
        return "invalid value for --tag-notation: " + value.quoted();

    options.notation = value == "camelot" ? TagNotation::camelot : TagNotation::standard;
    return {};
}

juce::String parseDatabaseFile (LibraryOptions& options, const juce::String& value)
{
    if (value.isEmpty())
        return "--db needs a file name";

    options.database = value;
    return {};
}

juce::String parseExportFormat (LibraryOptions& options, const juce::String& value)
{
    if (value != "csv" && value != "json")
        return "invalid value for --export: " + value.quoted();

    options.exportFormat = value == "csv" ? ExportFormat::csv : ExportFormat::json;
    return {};
}

juce::String checkLibraryOptions (const LibraryOptions& options, bool hasInputs)
{
    // Export is settled first and returns on its own, because it must have no inputs, while the
    // last check below demands some.
    if (options.exportFormat != ExportFormat::none)
    {
        if (options.database.isEmpty())
            return "--export needs --db FILE";

        if (hasInputs || options.writeTags)
            return "--export prints the database and takes no input files or --write-tags";

        return {};
    }

    // Both options only change how tags are written, so without --write-tags they are refused
    // rather than ignored.
    if (options.dryRun && ! options.writeTags)
        return "--dry-run needs --write-tags";

    if (options.overwrite && ! options.writeTags)
        return "--overwrite needs --write-tags";

    if (! hasInputs)
        return "no input file given";

    return {};
}
