/*
 * Recognises, applies and cross-checks the command-line options for tags and the results database.
 * libraryOptionKind tells whether a name stands alone or takes a value, which decides between
 * applyLibraryFlag and applyLibraryValue. checkLibraryOptions judges combinations, so it belongs
 * after all arguments have been applied.
 */
#include "LibraryOptions.h"

// A new option has to be named here and in the matching apply function; with only one of the two
// it is either not recognised or refused.
LibraryOptionKind libraryOptionKind (const juce::String& name)
{
    if (name == "--write-tags" || name == "--skip-tagged" || name == "--dry-run")
        return LibraryOptionKind::flag;

    if (name == "--tag-notation" || name == "--db" || name == "--export")
        return LibraryOptionKind::valued;

    return LibraryOptionKind::none;
}

bool applyLibraryFlag (const juce::String& name, LibraryOptions& options)
{
    if (name == "--write-tags")
        options.writeTags = true;
    else if (name == "--skip-tagged")
        options.skipTagged = true;
    else if (name == "--dry-run")
        options.dryRun = true;
    else
        return false;

    return true;
}

// A refused value leaves the options untouched, and a repeated option overwrites the earlier one.
// The conditions have already limited the value to two words, so each ?: only has to tell one from
// the other.
bool applyLibraryValue (const juce::String& name, const juce::String& value, LibraryOptions& options)
{
    if (name == "--tag-notation" && (value == "standard" || value == "camelot"))
        options.notation = value == "camelot" ? TagNotation::camelot : TagNotation::standard;
    else if (name == "--export" && (value == "csv" || value == "json"))
        options.exportFormat = value == "csv" ? ExportFormat::csv : ExportFormat::json;
    else if (name == "--db" && value.isNotEmpty())
        options.database = value;
    else
        return false;

    return true;
}

// Returns the first conflict found: --export with input files but no --db is told about the
// missing database.
juce::String checkLibraryOptions (const LibraryOptions& options, bool hasInputFiles)
{
    if (options.exportFormat != ExportFormat::none)
    {
        if (options.database.isEmpty())
            return "--export needs --db FILE";

        if (hasInputFiles || options.writeTags)
            return "--export prints the database and takes no input files or --write-tags";

        // An export ends the check here, because the input file demanded below would contradict
        // it.
        return {};
    }

    if (options.dryRun && ! options.writeTags)
        return "--dry-run needs --write-tags";

    if (! hasInputFiles)
        return "no input file given";

    return {};
}

juce::String libraryUsageText()
{
    // Descriptions start after 17 characters; an option too long for that puts its description on
    // the next line.
    return "  --write-tags   write the key and tempo into each file's tags\n"
           "  --tag-notation standard|camelot\n"
           "                 key notation in the tags: \"Am\" (standard, default) or \"8A\"\n"
           "  --dry-run      with --write-tags: only say what would be written\n"
           "  --skip-tagged  leave out files that already carry a key tag\n"
           "  --db FILE      keep the results in a database; unchanged files are not analysed again\n"
           "  --export csv|json\n"
           "                 print the results kept in the --db database, analysing nothing\n";
}
