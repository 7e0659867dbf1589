/*
 * Surrounds each file's analysis with the work on a music library: skipping tagged files, reusing
 * stored results, writing tags and storing new rows. start() loads this run's rows into a map that
 * is not changed afterwards, so concurrent process() calls read it without a lock. New rows go to
 * the DatabaseWriter instead of the map. finish() belongs after the last process() call, since it
 * destroys the writer and the database.
 */
#include "LibraryRun.h"

#include "DecodedAudioCompare.h"
#include "ResultFormat.h"
#include "SnapshotJson.h"
#include "tags/KeyTagging.h"
#include "tags/SafeFileRewrite.h"

#include <set>

namespace
{
// These names are kept in database rows and compared on reuse; after a change here, older rows no
// longer match and their files are analysed again.
const char* sourceName (SourceMode source)
{
    switch (source)
    {
        case SourceMode::Beat:
            return "beat";
        case SourceMode::Voz:
            return "voz";
        case SourceMode::Auto:
            break;
    }

    return "auto";
}

// Rows are looked up by this path, so a file is found again whether it was named relative to the
// working directory or in full.
std::string absolutePath (const juce::String& file)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (file).getFullPathName().toStdString();
}

std::string engineVersion()
{
    return JucePlugin_VersionString;
}

// Copies left in these folders by a killed run go before this run writes anything.
void sweepFolders (const juce::StringArray& files)
{
    // A set, so that a folder holding many of the files is swept only once.
    std::set<std::string> folders;

    for (const auto& file : files)
        folders.insert (juce::File::getCurrentWorkingDirectory().getChildFile (file).getParentDirectory().getFullPathName().toStdString());

    for (const auto& folder : folders)
        removeLeftoverCopies (folder);
}
} // namespace

// Keeps a reference, so the options must outlive this object.
LibraryRun::LibraryRun (const AnalyzeOptions& optionsToUse)
    : options (optionsToUse)
{
}

// Covers a caller that leaves without calling finish(). The error has nowhere to go here, so a
// caller that wants it must call finish() itself; a second call does nothing.
LibraryRun::~LibraryRun()
{
    std::string ignored;
    finish (ignored);
}

bool LibraryRun::start (std::string& error)
{
    // A dry run does not sweep, because sweeping removes files.
    if (options.library.writeTags && ! options.library.dryRun)
        sweepFolders (options.files);

    if (options.library.database.isEmpty())
        return true;

    const auto file = options.library.database.toStdString();
    database = ResultDatabase::open (file, true, error);
    std::vector<StoredResult> rows;

    if (database == nullptr || ! database->loadAll (rows, error))
    {
        error = file + ": " + error + "; it was left unchanged";
        database.reset();
        return false;
    }

    // Rows of other profiles are left out, so a result made under one profile is not reused for
    // another.
    for (auto& row : rows)
        if (row.profile == options.library.profile.toStdString())
            stored[row.path] = std::move (row);

    writer = std::make_unique<DatabaseWriter> (*database);
    return true;
}

// True as well when no database is in use or it is already finished. The writer works on the
// database by reference and is therefore destroyed first.
bool LibraryRun::finish (std::string& error)
{
    if (writer == nullptr)
        return true;

    const bool ok = writer->finish (error);
    writer.reset();
    database.reset();

    if (! ok)
        error = options.library.database.toStdString() + ": results could not be stored: " + error;

    return ok;
}

const StoredResult* LibraryRun::storedResultFor (const std::string& path) const
{
    const auto found = stored.find (path);
    return found == stored.end() ? nullptr : &found->second;
}

// A row counts only if the same engine version and source setting made it: one stored with "auto"
// is not reused for a "beat" run. If parsing fails half-way, process() replaces the whole
// analysis, so nothing partial remains.
bool LibraryRun::reuseStoredResult (const StoredResult& row, FileOutcome& outcome) const
{
    if (row.engineVersion != engineVersion() || row.source != sourceName (options.source))
        return false;

    if (! parseSnapshotJson (row.resultJson, outcome.analysis.result))
        return false;

    outcome.analysis.succeeded = true;
    outcome.analysis.durationSeconds = row.durationSeconds;
    outcome.fromDatabase = true;
    return true;
}

FileOutcome LibraryRun::process (const juce::String& file, const AnalysisSettings& settings, std::atomic<float>* progress)
{
    FileOutcome outcome;
    outcome.analysis.file = file;
    const auto path = absolutePath (file);

    // Comes before fingerprinting and decoding, so a skipped file costs no more than the tag
    // check.
    if (options.library.skipTagged && hasKeyTag (path))
    {
        outcome.skipped = true;
        outcome.note = "skipped: it already has a key tag";
        return outcome;
    }

    FileFingerprint before;
    std::string fingerprintError;
    // Taken before the analysis: if the file changes meanwhile, the row keeps the old fingerprint
    // and the next run analyses it again. If it cannot be taken, the file is still analysed, but
    // nothing is looked up or stored.
    const bool fingerprinted = database != nullptr && fingerprintFile (path, before, fingerprintError);
    const auto* row = fingerprinted ? storedResultFor (path) : nullptr;

    if (row == nullptr || row->fingerprint != before || ! reuseStoredResult (*row, outcome))
        outcome.analysis = analyseFile (file, settings, progress);

    // Tags are written for reused results too, and before storing, because writing them changes
    // the file's fingerprint.
    if (outcome.analysis.succeeded && options.library.writeTags)
        writeTags (path, outcome);

    if (fingerprinted && outcome.analysis.succeeded)
        storeResult (path, before, outcome);

    return outcome;
}

void LibraryRun::writeTags (const std::string& path, FileOutcome& outcome) const
{
    TagRequest request;
    request.key = outcome.analysis.result.key;
    request.bpm = outcome.analysis.result.bpm;
    request.notation = options.library.notation;
    request.dryRun = options.library.dryRun;

    const auto tagged = tagFile (path, request, decodeToSameAudio);
    // Any status other than written or failed leaves both flags false and is told by the note
    // alone.
    outcome.tagged = tagged.status == TagStatus::written;
    outcome.tagFailed = tagged.status == TagStatus::failed;
    outcome.note = tagged.message;
}

void LibraryRun::storeResult (const std::string& path, const FileFingerprint& before, const FileOutcome& outcome)
{
    const auto* previous = storedResultFor (path);
    StoredResult row;

    // previous is not null here: fromDatabase is set only from a row found under this same path.
    if (outcome.fromDatabase)
        row = *previous;

    // A file just tagged is stored as it is now, so that the next run finds it unchanged.
    std::string error;
    // The earlier fingerprint serves when no tags were written or the new one cannot be taken.
    if (! outcome.tagged || ! fingerprintFile (path, row.fingerprint, error))
        row.fingerprint = before;

    if (outcome.fromDatabase && row.fingerprint == previous->fingerprint)
        return; // nothing new to store

    // A reused row that gets this far changes only its fingerprint; its result and analysis time
    // stay as they were.
    if (! outcome.fromDatabase)
    {
        const auto& result = outcome.analysis.result;
        row.path = path;
        row.profile = options.library.profile.toStdString();
        row.engineVersion = engineVersion();
        row.source = sourceName (options.source);
        row.durationSeconds = outcome.analysis.durationSeconds;
        row.key = result.key;
        row.bpm = result.bpm;
        row.certainty = result.certainty;
        row.confirmed = result.confirmed;
        row.resultJson = formatSnapshotJson (result);
        row.analysedAtMs = juce::Time::currentTimeMillis();
    }

    writer->post (std::move (row));
}
