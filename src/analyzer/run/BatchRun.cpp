#include "analyzer/run/BatchRun.h"

#include "analyzer/decode/FileAnalysis.h"
#include "analyzer/output/ProgressLine.h"
#include "analyzer/output/ResultFormat.h"
#include "analyzer/output/RunSummary.h"
#include "analyzer/output/TraceSpool.h"
#include "analyzer/platform/CheckedOutput.h"
#include "analyzer/platform/StandardStreams.h"
#include "analyzer/run/InputList.h"
#include "analyzer/run/JobRunner.h"
#include "analyzer/run/LibraryRun.h"
#include "analyzer/run/RepeatedFiles.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace
{
// What one file prints, made on its worker thread so the printing thread only writes.
struct FileReport
{
    FileOutcome outcome = FileOutcome::failed;
    bool tagged = false; // or, in a dry run, would be
    bool tagFailed = false; // analysed, but its tags could not be written
    bool fromDatabase = false; // its stored result, not analysed again
    bool silent = false; // a file without audio found in a folder
    std::string output;
    std::string error;
    std::string note; // what became of its tags, or why it was left out
};

// JSON and CSV lines are the same whether analysed now or stored, so that they can be
// compared; the line for a person says which.
std::string formatResult (const FileAnalysis& analysis, bool stored, OutputStyle style)
{
    switch (style)
    {
        case OutputStyle::json:
            return formatJsonResult (analysis);
        case OutputStyle::csv:
            return formatCsvRow (analysis);
        case OutputStyle::trace: // written as the steps happened
            return {};
        case OutputStyle::summary:
            break;
    }

    return formatSummaryLine (analysis, stored);
}

FileReport makeReport (const LibraryOutcome& library, const InputItem& item, OutputStyle style)
{
    const auto& analysis = library.analysis;
    FileReport report;
    report.outcome = analysis.outcome;
    report.tagged = library.tagged || library.wouldTag;
    report.tagFailed = library.tagFailed;
    report.fromDatabase = library.fromDatabase;

    if (! library.note.empty())
        report.note = "vyr-key-analyze: " + analysis.file + ": " + library.note + "\n";

    report.silent = analysis.outcome == FileOutcome::noAudio && item.foundInFolder;

    if (analysis.outcome == FileOutcome::analysed)
        report.output = formatResult (analysis, library.fromDatabase, style);
    else if (analysis.outcome != FileOutcome::skipped && ! report.silent)
        report.error = formatErrorLine (analysis);

    return report;
}

void printNotice (const std::string& line)
{
    std::fputs (("vyr-key-analyze: " + line + "\n").c_str(), stderr);
}

class Batch
{
public:
    Batch (const AnalyzeOptions& optionsToUse, std::vector<InputItem> itemsToAnalyse, std::vector<int> repeatsToLeaveOut, LibraryRun& libraryRun)
        : options (optionsToUse)
        , items (std::move (itemsToAnalyse))
        , repeatOf (std::move (repeatsToLeaveOut))
        , count ((int) items.size())
        , reports (items.size())
        , progress (new std::atomic<float>[items.size()])
        , library (libraryRun)
    {
        for (size_t i = 0; i < items.size(); ++i)
            progress[i] = 0.0f;

        if (options.output == OutputStyle::trace)
            for (size_t i = 0; i < items.size(); ++i)
                traces.push_back (std::make_unique<TraceSpool> (spoolFiles, [this] (const std::string& text)
                                                                { print (text); }));
    }

    // What became of the files; output() tells whether stdout took every result.
    RunCounts run()
    {
        if (options.output == OutputStyle::csv && ! out.write (formatCsvHeader()))
            stopped = true;

        const int jobs = options.jobs > 0 ? options.jobs : juce::SystemStats::getNumCpus();
        const auto task = [this] (int index)
        { analyse ((size_t) index); };
        const auto deliverResult = [this] (int index)
        { deliver ((size_t) index); };
        const auto tick = [this]
        { showProgress(); };
        const auto report = [this] (const std::string& line)
        {
            progressLine.clear();
            printNotice (line);
        };
        if (! traces.empty())
            traces[0]->goLive();

        runJobsInOrder (count, jobs, task, deliverResult, tick, report);

        progressLine.clear();
        out.flush();
        return counts;
    }

    const CheckedOutput& output() const noexcept { return out; }

private:
    void analyse (size_t index)
    {
        if (! stopped)
            reports[index] = makeReport (analyseSafely (index), items[index], options.output);

        if (! traces.empty())
            traces[index]->finishWriting();

        // Failures end early; a file without audio found in a folder leaves the count.
        progress[index] = reports[index].silent ? passedOver : finished;
    }

    LibraryOutcome analyseSafely (size_t index)
    {
        if (repeatOf[index] >= 0)
            return leftOutAsRepeat (index);

        AnalysisSettings settings;
        settings.source = options.source;
        settings.profile = options.profile;
        settings.decoder = options.decoder;
        std::int64_t step = 0;

        if (! traces.empty())
            settings.onTraceStep = [this, index, &step] (const TraceStep& entry)
            { traces[index]->write (formatTraceLine (items[index].path, options.profile, step++, entry)); };

        try
        {
            return library.process (items[index].path, settings, &progress[index]);
        }
        catch (const std::bad_alloc&)
        {
            LibraryOutcome outcome;
            outcome.analysis.file = items[index].path;
            outcome.analysis.error = "not enough memory to analyse it";
            return outcome;
        }
    }

    // Reached again by another path: handled once, under the path it was first reached by.
    LibraryOutcome leftOutAsRepeat (size_t index) const
    {
        LibraryOutcome outcome;
        outcome.analysis.file = items[index].path;
        outcome.analysis.outcome = FileOutcome::skipped;
        outcome.note = "skipped: the same file as " + items[(size_t) repeatOf[index]].path + ", handled once in this run";
        return outcome;
    }

    void deliver (size_t index)
    {
        auto& report = reports[index];
        progressLine.clear();

        if (stopped)
            return;

        if (! traces.empty())
            noteLostTrace (report, index);

        tally (report);

        if (! report.output.empty())
            print (report.output);

        if (! report.error.empty() || ! report.note.empty())
        {
            flushOutput();
            std::fputs (report.error.c_str(), stderr);
            std::fputs (report.note.c_str(), stderr);
        }

        report = {};
        delivered = (int) index + 1;

        if (delivered < count && ! traces.empty())
            traces[(size_t) delivered]->goLive();
        showProgress();
    }

    // A file whose trace lines could not all be kept has failed, whatever its analysis gave.
    void noteLostTrace (FileReport& report, size_t index)
    {
        const auto lost = traces[index]->failure();

        if (lost.empty())
            return;

        report.outcome = FileOutcome::failed;
        report.silent = false;
        report.error += "vyr-key-analyze: " + items[index].path + ": " + lost + "\n";
    }

    void tally (const FileReport& report)
    {
        switch (report.outcome)
        {
            case FileOutcome::analysed:
                ++analysedCategory (report);
                break;
            case FileOutcome::skipped:
                ++counts.skipped;
                break;
            case FileOutcome::failed:
            case FileOutcome::noAudio:
                counts.failed += report.silent ? 0 : 1;
                break;
        }
    }

    // A result taken from the database, and not tagged now, is counted apart from the
    // files left out on purpose.
    int& analysedCategory (const FileReport& report)
    {
        if (report.tagFailed)
            return counts.untaggable;

        if (report.tagged)
            return counts.tagged;

        return report.fromDatabase ? counts.stored : counts.analysed;
    }

    // Counts the files to analyse only, and a file as done only once it is finished, tags
    // and all: the bar is full at the end and not before.
    void showProgress()
    {
        if (! progressLine.isEnabled() || delivered >= count)
            return;

        int total = 0;
        int done = 0;
        double work = 0.0;

        for (size_t i = 0; i < items.size(); ++i)
        {
            const float part = progress[i].load();

            if (part == passedOver)
                continue;

            ++total;
            done += part == finished ? 1 : 0;
            work += part == finished ? 1.0 : std::fmin ((double) part, almostDone);
        }

        // With every file done only printing is left, and the line is about to go.
        if (done < total)
            progressLine.showFiles (done, total, work / total);
    }

    // Results reach stdout here only: from the printing thread, and from the thread of the
    // file whose trace is being printed.
    void print (const std::string& text)
    {
        const std::lock_guard<std::mutex> lock (outLock);
        if (! out.write (text))
            stopped = true; // nothing more can be delivered: the remaining files are not analysed
    }

    void flushOutput()
    {
        const std::lock_guard<std::mutex> lock (outLock);
        out.flush();
    }

    const AnalyzeOptions& options;
    const std::vector<InputItem> items;
    const std::vector<int> repeatOf; // per item: the earlier item reaching the same file, or -1
    const int count;
    std::vector<FileReport> reports;
    std::unique_ptr<std::atomic<float>[]> progress;
    LibraryRun& library;
    ProgressLine progressLine;
    CheckedOutput out { stdout };
    std::mutex outLock;
    TraceSpoolFiles spoolFiles;
    std::vector<std::unique_ptr<TraceSpool>> traces; // with --trace: each file's lines until printed
    RunCounts counts;
    std::atomic<bool> stopped { false };
    int delivered = 0;

    // Beside a file's analysis progress (0 to 1), which reaches 1 before its tags are written.
    static constexpr float finished = 2.0f;
    static constexpr float passedOver = -1.0f;
    static constexpr double almostDone = 0.99;
};
} // namespace

int runBatch (const AnalyzeOptions& options)
{
    InputSettings inputSettings;
    inputSettings.includeHidden = options.includeHidden;
    inputSettings.nulSeparated = options.nulSeparatedList;
    auto inputs = collectInputs (options.inputs, inputSettings, readStandardInput, printNotice);

    std::vector<std::string> paths;
    for (const auto& item : inputs.items)
        paths.push_back (item.path);
    // A run that changes files or rows handles each file once; a plain analysis prints a
    // result for every path it is given.
    const bool changesFiles = options.library.writeTags || options.library.database.isNotEmpty();
    auto repeats = changesFiles ? findRepeatedFiles (paths) : std::vector<int> (paths.size(), -1);

    LibraryRun library (options);
    std::string libraryError;

    if (! library.start (paths, libraryError))
    {
        printNotice (libraryError);
        return 1;
    }

    if (! library.startNotice().empty())
        printNotice (library.startNotice());

    Batch batch (options, std::move (inputs.items), std::move (repeats), library);
    auto counts = batch.run();
    counts.failed += inputs.problems;

    if (! library.finish (libraryError))
    {
        printNotice (libraryError);
        counts.failed += 1;
    }

    if (options.forceSummary || standardErrorIsTerminal())
        std::fputs (formatRunSummary (counts, options.library.dryRun).c_str(), stderr);

    if (batch.output().hasFailed())
    {
        printNotice ("cannot write the results: " + batch.output().getFailure());
        return 1;
    }

    return runExitStatus (counts);
}
