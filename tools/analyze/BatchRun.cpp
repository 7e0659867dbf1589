/*
 * Analyses a list of files as parallel jobs and writes the results in list order. runJobsInOrder()
 * gets three callbacks: analyse() fills the report slot of one index, deliver() writes and empties
 * that slot, and showProgress() redraws the status line. The slots are allocated once up front and
 * each job writes only its own, so a report needs no lock as long as its delivery follows its
 * analysis. Progress values and the finished count are atomic because they are read while other
 * jobs still change them.
 */
#include "BatchRun.h"

#include "FileAnalysis.h"
#include "JobRunner.h"
#include "ProgressLine.h"
#include "ResultFormat.h"
#include "TraceSpool.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// What one file prints, made on its worker thread so the printing thread only writes.
struct FileReport
{
    bool succeeded = false;
    std::string output;
    std::string error;
};

FileReport makeReport (const FileAnalysis& analysis, OutputStyle style)
{
    FileReport report;
    report.succeeded = analysis.succeeded;

    // In trace style a success leaves output empty, since its lines already went to the file's
    // TraceSpool; deliver() then writes zero bytes.
    if (! analysis.succeeded)
        report.error = formatErrorLine (analysis);
    else if (style == OutputStyle::summary)
        report.output = formatSummaryLine (analysis);
    else if (style == OutputStyle::json)
        report.output = formatJsonResult (analysis);

    return report;
}

class Batch
{
public:
    explicit Batch (const AnalyzeOptions& optionsToUse)
        : options (optionsToUse)
        , count (options.files.size())
        , reports ((size_t) count)
        , progress (new std::atomic<float>[(size_t) count])
        , traces (options.output == OutputStyle::trace ? new TraceSpool[(size_t) count] : nullptr)
    {
        // Before C++20 a new array of atomics starts with indeterminate values, so each needs a
        // store before showProgress() adds them up.
        for (int i = 0; i < count; ++i)
            progress[(size_t) i] = 0.0f;
    }

    int run()
    {
        const int jobs = options.jobs > 0 ? options.jobs : juce::SystemStats::getNumCpus();

        const auto task = [this] (int index)
        { analyse (index); };
        const auto deliverResult = [this] (int index)
        { deliver (index); };
        const auto tick = [this]
        { showProgress(); };
        // The first file has no predecessor whose delivery would make its spool live. Index 0
        // needs a non-empty file list, which the command-line parser enforces.
        if (traces != nullptr)
            traces[0].goLive();

        runJobsInOrder (count, jobs, task, deliverResult, tick);

        progressLine.clear();
        std::fflush (stdout);
        return failures == 0 ? 0 : 1;
    }

private:
    void analyse (int index)
    {
        AnalysisSettings settings;
        settings.source = options.source;
        settings.profile = options.profile;
        // Numbers this file's trace lines from 0. The callback holds it by reference, so it may
        // run only while analyseFile() is active.
        std::int64_t step = 0;

        if (traces != nullptr)
            settings.onTraceStep = [this, index, &step] (const TraceStep& entry)
            { traces[(size_t) index].write (formatTraceLine (options.files[index], options.profile, step++, entry)); };

        const auto analysis = analyseFile (options.files[index], settings, &progress[(size_t) index]);
        reports[(size_t) index] = makeReport (analysis, options.output);
        progress[(size_t) index] = 1.0f; // failures end early
        ++finished;
    }

    void deliver (int index)
    {
        auto& report = reports[(size_t) index];
        progressLine.clear();

        if (report.succeeded)
        {
            std::fwrite (report.output.data(), 1, report.output.size(), stdout);
        }
        else
        {
            // Pushes out earlier results first, so the error line keeps its place when both
            // streams share a terminal.
            std::fflush (stdout);
            std::fputs (report.error.c_str(), stderr);
            ++failures;
        }

        report = {};
        delivered = index + 1;

        if (traces != nullptr && delivered < count)
            traces[(size_t) delivered].goLive();
        showProgress();
    }

    void showProgress()
    {
        // Stopping after the last delivery keeps the cleared line from coming back, and also rules
        // out dividing by a zero count.
        if (! progressLine.isEnabled() || delivered >= count)
            return;

        double total = 0.0;

        for (int i = 0; i < count; ++i)
            total += (double) progress[(size_t) i].load();

        // Partly analysed files count by their fraction: progress of 1, 0.5, 0.5 and 0 over four
        // files gives 50%, while only one is reported as done.
        const int percent = juce::roundToInt (100.0 * total / count);
        progressLine.show ("vyr-key-analyze: " + std::to_string (finished.load()) + "/" + std::to_string (count)
                           + " files done, " + std::to_string (percent) + "%");
    }

    const AnalyzeOptions& options;
    const int count;
    std::vector<FileReport> reports;
    std::unique_ptr<std::atomic<float>[]> progress;
    std::unique_ptr<TraceSpool[]> traces; // with --trace: each file's lines until it is printed
    ProgressLine progressLine;
    std::atomic<int> finished { 0 };
    // Not atomic, so deliver() and showProgress() must not overlap on different threads.
    int delivered = 0;
    int failures = 0;
};
} // namespace

int runBatch (const AnalyzeOptions& options)
{
    return Batch (options).run();
}
