/*
 * Prints a database's stored results to standard output, one line per row, while messages go to
 * standard error. runDatabaseExport loads all rows at once, drops the unusable ones, and has
 * formatRow turn each row back into a FileAnalysis so that the ordinary result formatters can
 * print it. A row that cannot be read doesn't stop the rest, but it still makes the exit status 1.
 */
#include "analyzer/run/DatabaseExport.h"

#include "analyzer/db/ResultDatabase.h"
#include "analyzer/output/JsonWriter.h"
#include "analyzer/output/ResultFormat.h"
#include "analyzer/output/SnapshotJson.h"
#include "analyzer/output/StoredRows.h"
#include "analyzer/platform/FileStatus.h"

#include <cerrno>
#include <cstdio>

namespace
{
std::string withoutLineEnd (std::string line)
{
    if (! line.empty() && line.back() == '\n')
        line.pop_back();

    return line;
}

// A JSON object's text open for more members: without its line end and closing brace.
std::string openObject (const std::string& object)
{
    auto text = withoutLineEnd (object);

    if (! text.empty() && text.back() == '}')
        text.pop_back();

    return text;
}

// The row's result in the same form the analysis itself prints, then the row's own fields.
bool formatRow (const StoredResult& row, bool csv, std::string& line)
{
    FileAnalysis analysis;
    analysis.file = row.path;
    analysis.outcome = FileOutcome::analysed;
    analysis.durationSeconds = row.durationSeconds;
    analysis.profile = row.profile == profileName (EngineProfile::classic) ? EngineProfile::classic : EngineProfile::refined;

    // The caller prints nothing for a false return and counts the row as unreadable.
    if (! parseSnapshotJson (row.resultJson, analysis.result))
        return false;

    if (csv)
    {
        // The line end has to go first, or the two extra columns would land on a line of their
        // own. Their order must match the header runDatabaseExport prints.
        line = withoutLineEnd (formatCsvRow (analysis)) + "," + row.profile + "," + row.engineVersion + "\n";
        return true;
    }

    JsonWriter extra;
    extra.add ("engineVersion", juce::String (row.engineVersion));
    extra.add ("source", juce::String (row.source));
    extra.add ("size", row.fingerprint.size);
    extra.add ("analysedAt", row.analysedAtMs);
    // substr (1) drops the second object's opening brace, so {"a":1} and {"b":2} join as
    // {"a":1,"b":2}.
    line = openObject (formatJsonResult (analysis)) + "," + extra.finish().substr (1) + "\n";
    return true;
}
} // namespace

int runDatabaseExport (const AnalyzeOptions& options)
{
    const auto file = options.library.database.toStdString();
    FileStatus status;

    // Most likely a first export before any run, or a mistyped name.
    if (statusOfPath (file, status) == ENOENT)
    {
        std::fprintf (stderr, "vyr-key-analyze: %s: does not exist; a run with --db %s creates it\n", file.c_str(), file.c_str());
        return 1;
    }

    std::string error;
    auto database = ResultDatabase::openToRead (file, error);
    std::vector<StoredResult> rows;

    if (database == nullptr || ! database->loadAll (rows, error))
    {
        // A null database means opening failed; otherwise loading did, and only then does the
        // message speak of the file's state.
        const char* unchanged = database != nullptr ? "; it was left unchanged" : "";
        std::fprintf (stderr, "vyr-key-analyze: %s: %s%s\n", file.c_str(), error.c_str(), unchanged);
        return 1;
    }

    const bool csv = options.library.exportFormat == ExportFormat::csv;
    // Starts with the rows dropped here; the loop adds those formatRow refuses, so the message
    // gives one total.
    int unreadable = leaveOutUnusableRows (rows);

    if (csv)
        std::fputs ((withoutLineEnd (formatCsvHeader()) + ",profile,engineVersion\n").c_str(), stdout);

    for (const auto& row : rows)
    {
        std::string line;

        if (formatRow (row, csv, line))
            std::fwrite (line.data(), 1, line.size(), stdout);
        else
            ++unreadable;
    }

    if (unreadable > 0)
        std::fprintf (stderr, "vyr-key-analyze: %s: %d stored results could not be read or hold values out of range; they were left out\n", file.c_str(), unreadable);

    // Output is buffered, so a full disk may show only at the flush. ferror catches earlier
    // writes, whose results are not checked one by one.
    if (std::fflush (stdout) != 0 || std::ferror (stdout))
    {
        std::fputs ("vyr-key-analyze: writing the export failed\n", stderr);
        return 1;
    }

    return unreadable == 0 ? 0 : 1;
}
