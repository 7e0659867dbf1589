#include "analyzer/run/LibraryRun.h"

#include "analyzer/decode/DecodedAudioCompare.h"
#include "analyzer/output/ResultFormat.h"
#include "analyzer/output/SnapshotJson.h"
#include "analyzer/output/StoredRows.h"
#include "analyzer/platform/AbsolutePath.h"
#include "analyzer/platform/FileStatus.h"
#include "analyzer/platform/PathNames.h"
#include "analyzer/tags/KeyTagging.h"
#include "analyzer/tags/SafeFileRewrite.h"
#include "base/Version.h"

#include <algorithm>
#include <set>

namespace
{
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

// Results of another version may differ: they are analysed again.
std::string engineVersion()
{
    return vyr::productVersion;
}

// Copies left in these folders by a killed run go before this run writes anything.
void sweepFolders (const std::vector<std::string>& files)
{
    std::set<std::string> folders;

    for (const auto& file : files)
        folders.insert (folderOf (absolutePath (file)));

    for (const auto& folder : folders)
        removeLeftoverCopies (folder);
}
} // namespace

LibraryRun::LibraryRun (const AnalyzeOptions& optionsToUse)
    : options (optionsToUse)
    , profile (profileName (optionsToUse.profile))
{
}

LibraryRun::~LibraryRun()
{
    std::string ignored;
    finish (ignored);
}

bool LibraryRun::start (const std::vector<std::string>& files, std::string& error)
{
    // The database first: while another run holds it, that run's copies are left alone.
    if (! openDatabase (error))
        return false;

    if (options.library.writeTags && ! options.library.dryRun)
        sweepFolders (files);

    return true;
}

bool LibraryRun::openDatabase (std::string& error)
{
    if (options.library.database.isEmpty())
        return true;

    const auto file = options.library.database.toStdString();
    const bool dryRun = options.library.dryRun;
    FileStatus status;

    // A dry run reads the stored results as a real run would and stores nothing; before the
    // first real run there is nothing to read, and no file is made.
    if (dryRun && statusOfPath (file, status) != 0)
        return true;

    database = dryRun ? ResultDatabase::openToRead (file, error) : ResultDatabase::open (file, true, error);
    std::vector<StoredResult> rows;

    if (database == nullptr || ! database->loadAll (rows, error))
    {
        error = file + ": " + error + (database != nullptr ? "; it was left unchanged" : "");
        database.reset();
        return false;
    }

    rows.erase (std::remove_if (rows.begin(), rows.end(), [this] (const StoredResult& row)
                                { return row.profile != profile; }),
                rows.end());

    // Their files are analysed again, and their rows replaced.
    if (const int unusable = leaveOutUnusableRows (rows); unusable > 0)
        notice = file + ": " + std::to_string (unusable) + " stored results hold values out of range or cannot be read; their files are analysed again";

    for (auto& row : rows)
        stored[row.path] = std::move (row);

    if (! dryRun)
        writer = std::make_unique<DatabaseWriter> (*database);

    return true;
}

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

bool LibraryRun::reuseStoredResult (const StoredResult& row, LibraryOutcome& outcome) const
{
    if (row.engineVersion != engineVersion() || row.source != sourceName (options.source))
        return false;

    // A result kept without its beat evidence is analysed again, so that its tempo can be judged.
    if (! parseSnapshotJson (row.resultJson, outcome.analysis.result) || ! parseBeatEvidence (row.resultJson, outcome.analysis.beat))
        return false;

    outcome.analysis.outcome = FileOutcome::analysed;
    outcome.analysis.durationSeconds = row.durationSeconds;
    outcome.fromDatabase = true;
    return true;
}

LibraryOutcome LibraryRun::process (const std::string& file, const AnalysisSettings& settings, std::atomic<float>* progress)
{
    LibraryOutcome outcome;
    outcome.analysis.file = file;
    // The key of a file's row: its real path, so that every way of naming it finds the same row.
    const auto path = absolutePath (file);

    if (options.library.skipTagged && hasKeyTag (path))
    {
        outcome.analysis.outcome = FileOutcome::skipped;
        outcome.note = "skipped: it already has a key tag";
        return outcome;
    }

    FileFingerprint before;
    std::string fingerprintError;
    const bool fingerprinted = database != nullptr && fingerprintFile (path, before, fingerprintError);
    const auto* row = fingerprinted ? storedResultFor (path) : nullptr;

    if (row == nullptr || row->fingerprint != before || ! reuseStoredResult (*row, outcome))
        outcome.analysis = analyseFile (file, settings, progress);

    if (outcome.analysis.outcome == FileOutcome::analysed && options.library.writeTags)
        writeTags (path, outcome);

    if (fingerprinted && writer != nullptr && outcome.analysis.outcome == FileOutcome::analysed)
        storeResult (path, before, outcome);

    return outcome;
}

void LibraryRun::writeTags (const std::string& path, LibraryOutcome& outcome) const
{
    const auto& result = outcome.analysis.result;
    TagRequest request;
    request.key = result.key;
    request.keyConfirmed = result.confirmed;
    request.bpm = result.bpm;
    request.steadyBeat = isSteadyBeat (outcome.analysis.beat);
    request.notation = options.library.notation;
    request.dryRun = options.library.dryRun;
    request.overwrite = options.library.overwrite;

    const auto tagged = tagFile (path, request, decodeToSameAudio);
    outcome.tagged = tagged.status == TagStatus::written;
    outcome.wouldTag = tagged.status == TagStatus::wouldWrite;
    outcome.analysis.tagged = outcome.tagged;
    outcome.tagFailed = tagged.status == TagStatus::failed;
    // A file that already carries these values is passed over quietly, except in a dry run.
    const bool quiet = tagged.status == TagStatus::alreadyTagged && ! request.dryRun;
    outcome.note = quiet ? std::string() : tagged.message;
}

void LibraryRun::storeResult (const std::string& path, const FileFingerprint& before, const LibraryOutcome& outcome)
{
    const auto* previous = storedResultFor (path);
    StoredResult row;

    if (outcome.fromDatabase)
        row = *previous;

    // A file just tagged is stored as it is now, so that the next run finds it unchanged.
    std::string error;
    if (! outcome.tagged || ! fingerprintFile (path, row.fingerprint, error))
        row.fingerprint = before;

    if (outcome.fromDatabase && row.fingerprint == previous->fingerprint)
        return; // nothing new to store

    if (! outcome.fromDatabase)
    {
        const auto& result = outcome.analysis.result;
        row.path = path;
        row.profile = profile;
        row.engineVersion = engineVersion();
        row.source = sourceName (options.source);
        row.durationSeconds = outcome.analysis.durationSeconds;
        row.key = result.key;
        row.bpm = result.bpm;
        row.certainty = result.certainty;
        row.confirmed = result.confirmed;
        row.resultJson = formatStoredResultJson (result, outcome.analysis.beat);
        row.analysedAtMs = juce::Time::currentTimeMillis();
    }

    writer->post (std::move (row));
}
