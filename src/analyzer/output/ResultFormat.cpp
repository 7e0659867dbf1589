/*
 * Turns analyses and snapshots into text: a line for a person, CSV rows, JSON lines and the form
 * the results database keeps. The JSON functions share writeSnapshotFields and add their own
 * members before or after it, so a snapshot has the same fields in each. Summary and error lines
 * carry the path's raw bytes, while JSON and CSV carry valid UTF-8 with the exact bytes beside it
 * where needed. The two functions that return a bare object, for a snapshot and for a stored
 * result, add no newline; the others do.
 */
#include "analyzer/output/ResultFormat.h"

#include "analyzer/output/FileName.h"
#include "analyzer/output/JsonWriter.h"
#include "engine/KeyVocabulary.h"
#include "engine/TempoText.h"

#include <cmath>
#include <cstdio>

namespace
{
// parseSnapshotJson looks these members up by name and checks the list lengths, so a name or count
// changed here has to change there too.
void writeSnapshotFields (JsonWriter& json, const KeySnapshot& s)
{
    json.add ("key", s.key);
    json.add ("score", s.score);
    json.add ("certainty", s.certainty);
    json.add ("confirmed", s.confirmed);
    json.addArray ("altKeys", s.altKeys, 3);
    json.addArray ("altScores", s.altScores, 3);
    json.addArray ("chroma", s.chroma, 12);
    json.add ("bpm", s.bpm);
    json.add ("activeSeconds", s.activeSeconds);
    json.add ("inputLevel", s.inputLevel);
    json.add ("lowEnergyRatio", s.lowEnergyRatio);
    json.add ("keyHint", s.keyHint);
    json.addArray ("chordShare", s.chordShare, 24);
    json.add ("vocalLike", s.vocalLike);
    json.add ("orbitCount", s.orbitCount);

    // Only the valid entries, each as [startSeconds, key].
    const int entries = juce::jlimit (0, KeySnapshot::maxOrbitEntries, s.orbitCount);
    // The list is built by hand because its entries are pairs: two of them give [[0,5],[12.5,8]].
    // orbitCount itself was written unclamped above, so it can be larger than the number of pairs.
    json.beginMember ("orbit");
    json.appendRaw ("[");

    for (int i = 0; i < entries; ++i)
    {
        json.appendRaw (i > 0 ? ",[" : "[");
        json.appendNumber (s.orbit[i].startSeconds);
        json.appendRaw (",");
        json.appendNumber (s.orbit[i].key);
        json.appendRaw ("]");
    }

    json.appendRaw ("]");
}

std::string toStdString (const juce::String& text)
{
    return text.toStdString();
}

// The path as UTF-8 text, and its exact bytes when that text had to replace some.
void writeFileName (JsonWriter& json, const std::string& path)
{
    // juce::String::fromUTF8 expects valid UTF-8, so the bad bytes are replaced before the
    // conversion.
    json.add ("file", juce::String::fromUTF8 (withInvalidUtf8Replaced (path).c_str()));

    if (! isValidUtf8 (path))
        json.add ("fileBytes", juce::String (hexOfBytes (path)));
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b".
std::string csvField (const std::string& text)
{
    if (text.find_first_of (",\"\r\n") == std::string::npos)
        return text;

    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string ("\"\"") : std::string (1, c);
    return quoted + "\"";
}

// A non-finite number leaves the cell empty, where the JSON forms write null.
std::string csvNumber (double value, const char* format)
{
    if (! std::isfinite (value))
        return {};

    char buffer[48];
    std::snprintf (buffer, sizeof (buffer), format, value);
    return buffer;
}

juce::String certaintyText (float certainty)
{
    // Non-finite values are caught before the rounding, which has no integer for them, and show as
    // 0%. A certainty of 0.876 shows as 88%.
    const float clamped = std::isfinite (certainty) ? juce::jlimit (0.0f, 1.0f, certainty) : 0.0f;
    return juce::String (juce::roundToInt (clamped * 100.0f)) + "%";
}
} // namespace

std::string formatSummaryLine (const FileAnalysis& analysis, bool stored)
{
    const auto& s = analysis.result;

    const auto line = ": " + keyName (s.key)
                      + " (" + camelotCode (s.key) + ", " + keyNameSpanish (s.key) + "), "
                      + tempoText (s.bpm, TempoSurface::AnalyserSummary) + ", certainty " + certaintyText (s.certainty) + ", "
                      + (s.confirmed ? "confirmed" : "tentative")
                      + "; also " + keyName (s.altKeys[0]) + ", " + keyName (s.altKeys[1])
                      + (stored ? "; stored" : "");

    // The path is joined on as std::string, since juce::String holds text and could not carry
    // arbitrary bytes.
    return analysis.file + toStdString (line) + "\n"; // the path's bytes as given
}

std::string formatJsonResult (const FileAnalysis& analysis)
{
    JsonWriter json;
    writeFileName (json, analysis.file);
    json.add ("durationSeconds", analysis.durationSeconds);
    json.add ("keyName", keyName (analysis.result.key));
    json.add ("camelot", camelotCode (analysis.result.key));
    json.add ("profile", juce::String (profileName (analysis.profile)));
    writeSnapshotFields (json, analysis.result);
    return json.finish() + "\n";
}

std::string formatSnapshotJson (const KeySnapshot& snapshot)
{
    JsonWriter json;
    writeSnapshotFields (json, snapshot);
    return json.finish();
}

std::string formatStoredResultJson (const KeySnapshot& snapshot, const BeatEvidence& beat)
{
    JsonWriter json;
    writeSnapshotFields (json, snapshot);
    // The order matters: parseBeatEvidence reads the two numbers by position, atBeat first.
    const float evidence[] { beat.atBeat, beat.faster };
    json.addArray ("beatEvidence", evidence, 2);
    return json.finish();
}

// File and profile are repeated on each line, so that a line can be understood without the ones
// before it.
std::string formatTraceLine (const std::string& file, EngineProfile profile, std::int64_t step, const TraceStep& entry)
{
    JsonWriter json;
    writeFileName (json, file);
    json.add ("step", step);
    json.add ("inputSamples", entry.inputSamples);
    json.add ("profile", juce::String (profileName (profile)));
    writeSnapshotFields (json, entry.snapshot);
    return json.finish() + "\n";
}

std::string formatErrorLine (const FileAnalysis& analysis)
{
    return "vyr-key-analyze: " + analysis.file + ": " + analysis.error + "\n";
}

std::string formatCsvHeader()
{
    // The names must stay in the order in which formatCsvRow appends its cells.
    return "file,fileBytes,durationSeconds,keyName,camelot,key,bpm,certainty,confirmed,alt1,alt2,alt3\n";
}

std::string formatCsvRow (const FileAnalysis& analysis)
{
    const auto& s = analysis.result;
    const auto& path = analysis.file;
    std::string row;
    row += csvField (withInvalidUtf8Replaced (path)) + ",";
    // Left empty for a valid name, but the comma stays so that later cells keep their columns.
    row += (isValidUtf8 (path) ? std::string() : hexOfBytes (path)) + ",";
    row += csvNumber (analysis.durationSeconds, "%.3f") + ",";
    row += csvField (toStdString (keyName (s.key))) + ",";
    row += csvField (toStdString (camelotCode (s.key))) + ",";
    row += std::to_string (s.key) + ",";
    row += csvNumber ((double) s.bpm, "%.2f") + ",";
    row += csvNumber ((double) s.certainty, "%.4f") + ",";
    row += std::string (s.confirmed ? "true" : "false");

    // Each alternative brings its own leading comma, which is why the confirmed cell ends without
    // one.
    for (const int alternative : s.altKeys)
        row += "," + csvField (toStdString (keyName (alternative)));

    return row + "\n";
}
