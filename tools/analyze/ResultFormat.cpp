/*
 * Turns analysis results into the lines the analyser prints: a summary for people, JSON for a
 * final result or a trace step, and an error message. Both JSON forms add their own leading fields
 * and then share writeSnapshotFields, so a snapshot looks the same in each. Every line ends with a
 * newline, added here and not by the caller.
 */
#include "ResultFormat.h"

#include "JsonWriter.h"
#include "engine/KeyVocabulary.h"
#include "engine/TempoText.h"

#include <cmath>

namespace
{
// A field added here appears in final results and in trace lines alike.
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
    // orbitCount is written above as it is, while the entries are limited to what the array can
    // hold, so the count may be larger than the list. A negative count gives an empty list.
    json.beginMember ("orbit");
    json.appendRaw ("[");

    for (int i = 0; i < entries; ++i)
    {
        // The comma goes before each entry but the first, giving for example [[0,9],[42.5,4]].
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

// 0.876 gives 88%, and 1.2 is held at 100%. NaN would pass through jlimit unchanged, so anything
// not finite is replaced first and shows as 0%.
juce::String certaintyText (float certainty)
{
    const float clamped = std::isfinite (certainty) ? juce::jlimit (0.0f, 1.0f, certainty) : 0.0f;
    return juce::String (juce::roundToInt (clamped * 100.0f)) + "%";
}
} // namespace

// Names only the first two alternative keys; the JSON forms carry all three with their scores.
std::string formatSummaryLine (const FileAnalysis& analysis)
{
    const auto& s = analysis.result;

    const auto line = analysis.file + ": " + keyName (s.key)
                      + " (" + camelotCode (s.key) + ", " + keyNameSpanish (s.key) + "), "
                      + tempoText (s.bpm, TempoSurface::AnalyserSummary) + ", certainty " + certaintyText (s.certainty) + ", "
                      + (s.confirmed ? "confirmed" : "tentative")
                      + "; also " + keyName (s.altKeys[0]) + ", " + keyName (s.altKeys[1]);

    return toStdString (line) + "\n";
}

std::string formatJsonResult (const FileAnalysis& analysis)
{
    JsonWriter json;
    json.add ("file", analysis.file);
    json.add ("durationSeconds", analysis.durationSeconds);
    json.add ("keyName", keyName (analysis.result.key));
    json.add ("camelot", camelotCode (analysis.result.key));
    json.add ("profile", juce::String (profileName (analysis.profile)));
    writeSnapshotFields (json, analysis.result);
    return json.finish() + "\n";
}

// The step number comes from the caller; nothing here counts.
std::string formatTraceLine (const juce::String& file, EngineProfile profile, std::int64_t step, const TraceStep& entry)
{
    JsonWriter json;
    json.add ("file", file);
    json.add ("step", step);
    json.add ("inputSamples", entry.inputSamples);
    json.add ("profile", juce::String (profileName (profile)));
    writeSnapshotFields (json, entry.snapshot);
    return json.finish() + "\n";
}

// Uses only the file and the error, so it also works for an analysis that has no result.
std::string formatErrorLine (const FileAnalysis& analysis)
{
    return toStdString ("vyr-key-analyze: " + analysis.file + ": " + analysis.error) + "\n";
}
