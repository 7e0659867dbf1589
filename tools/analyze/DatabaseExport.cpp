/*
 * Prints the rows of a results database to stdout, as CSV under a header or as one JSON object per
 * line, without analysing anything. runDatabaseExport loads all rows before it prints, so a failed
 * load leaves stdout empty, then turns each row into a line with csvLine or jsonLine. Error
 * messages go to stderr with exit code 1, which keeps stdout for data alone.
 */
#include "DatabaseExport.h"

#include "JsonWriter.h"
#include "db/ResultDatabase.h"
#include "engine/KeyVocabulary.h"

#include <cmath>
#include <cstdio>

namespace
{
// Quotes a field only when a comma, quote or line break in it would break the row, and doubles the
// quotes inside: a"b,c becomes "a""b,c".
std::string csvField (const std::string& text)
{
    if (text.find_first_of (",\"\r\n") == std::string::npos)
        return text;

    std::string quoted = "\"";

    for (const char c : text)
        quoted += c == '"' ? std::string ("\"\"") : std::string (1, c);

    return quoted + "\"";
}

// A value that is not finite gives an empty field, where printf would write nan or inf. With 3
// decimals, 12.3456 gives 12.346.
std::string number (double value, int decimals)
{
    if (! std::isfinite (value))
        return {};

    char text[48];
    std::snprintf (text, sizeof (text), "%.*f", decimals, value);
    return text;
}

std::string csvLine (const StoredResult& row)
{
    // The order must match the header line that runDatabaseExport prints.
    const std::string fields[] = {
        csvField (row.path),
        csvField (row.profile),
        csvField (row.engineVersion),
        row.source,
        number (row.durationSeconds, 3),
        keyName (row.key).toStdString(),
        camelotCode (row.key).toStdString(),
        number (row.bpm, 1),
        number (row.certainty, 3),
        row.confirmed ? "true" : "false",
    };

    std::string line;

    for (const auto& field : fields)
        line += (line.empty() ? "" : ",") + field;

    return line + "\n";
}

// The row's own fields, then the stored result's, in one object.
std::string jsonLine (const StoredResult& row)
{
    JsonWriter json;
    json.add ("file", juce::String::fromUTF8 (row.path.data(), (int) row.path.size()));
    json.add ("profile", juce::String (row.profile));
    json.add ("engineVersion", juce::String (row.engineVersion));
    json.add ("source", juce::String (row.source));
    json.add ("size", row.fingerprint.size);
    json.add ("analysedAt", row.analysedAtMs);
    json.add ("durationSeconds", row.durationSeconds);
    json.add ("keyName", keyName (row.key));
    json.add ("camelot", camelotCode (row.key));

    auto text = json.finish();
    // An empty object is the two characters {} and is not joined, as that would leave a comma
    // before the closing brace.
    const bool hasResultFields = row.resultJson.size() > 2 && row.resultJson.front() == '{';

    // Drops the closing brace of the first object and the opening brace of the second: {"a":1} and
    // {"b":2} become {"a":1,"b":2}.
    if (hasResultFields)
        text = text.substr (0, text.size() - 1) + "," + row.resultJson.substr (1);

    return text + "\n";
}
} // namespace

int runDatabaseExport (const AnalyzeOptions& options)
{
    const auto file = options.library.database.toStdString();
    std::string error;
    auto database = ResultDatabase::open (file, false, error);
    std::vector<StoredResult> rows;

    if (database == nullptr || ! database->loadAll (rows, error))
    {
        std::fprintf (stderr, "vyr-key-analyze: %s: %s; it was left unchanged\n", file.c_str(), error.c_str());
        return 1;
    }

    const bool csv = options.library.exportFormat == ExportFormat::csv;

    if (csv)
        std::fputs ("file,profile,engineVersion,source,durationSeconds,keyName,camelot,bpm,certainty,confirmed\n", stdout);

    for (const auto& row : rows)
    {
        const auto line = csv ? csvLine (row) : jsonLine (row);
        std::fwrite (line.data(), 1, line.size(), stdout);
    }

    // stdout is buffered, so a full disk may show only in the flush or in the stream's error flag.
    if (std::fflush (stdout) != 0 || std::ferror (stdout))
    {
        std::fputs ("vyr-key-analyze: writing the export failed\n", stderr);
        return 1;
    }

    return 0;
}
