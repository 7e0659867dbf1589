#include "BatchRun.h"

#include "FileAnalysis.h"
#include "JobRunner.h"
#include "LibraryRun.h"
#include "ProgressLine.h"
#include "ResultFormat.h"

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
    std::string note; // tags or skipping, for stderr
};

std::string noteLine (const FileOutcome& outcome)
{
    if (outcome.note.empty())
        return {};

    return "vyr-key-analyze: " + outcome.analysis.file.toStdString() + ": " + outcome.note + "\n";
}

FileReport makeReport (const FileOutcome& outcome, OutputStyle style)
{
    const auto& analysis = outcome.analysis;
    FileReport report;
    report.succeeded = (analysis.succeeded || outcome.skipped) && ! outcome.tagFailed;
    report.note = noteLine (outcome);

    if (outcome.skipped)
        return report;

    if (! analysis.succeeded)
        report.error = formatErrorLine (analysis);
    else if (style == OutputStyle::json)
        report.output = formatJsonResult (analysis);
    else if (style == OutputStyle::trace)
        report.output = formatTraceLines (analysis);
    else
        report.output = formatSummaryLine (analysis);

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
        , library (options)
    {
        for (int i = 0; i < count; ++i)
            progress[(size_t) i] = 0.0f;
    }

    int run()
    {
        std::string error;

        if (! library.start (error))
        {
            std::fprintf (stderr, "vyr-key-analyze: %s\n", error.c_str());
            return 1;
        }

        const int jobs = options.jobs > 0 ? options.jobs : juce::SystemStats::getNumCpus();

        const auto task = [this] (int index)
        { analyse (index); };
        const auto deliverResult = [this] (int index)
        { deliver (index); };
        const auto tick = [this]
        { showProgress(); };
        runJobsInOrder (count, jobs, task, deliverResult, tick);

        progressLine.clear();
        std::fflush (stdout);

        if (! library.finish (error))
        {
            std::fprintf (stderr, "vyr-key-analyze: %s\n", error.c_str());
            return 1;
        }

        return failures == 0 ? 0 : 1;
    }

private:
    void analyse (int index)
    {
        AnalysisSettings settings;
        settings.source = options.source;
        settings.keepTrace = options.output == OutputStyle::trace;

        const auto outcome = library.process (options.files[index], settings, &progress[(size_t) index]);
        reports[(size_t) index] = makeReport (outcome, options.output);
        progress[(size_t) index] = 1.0f; // failures end early
        ++finished;
    }

    void deliver (int index)
    {
        auto& report = reports[(size_t) index];
        progressLine.clear();

        std::fwrite (report.output.data(), 1, report.output.size(), stdout);

        if (! report.error.empty() || ! report.note.empty())
        {
            std::fflush (stdout);
            std::fputs (report.error.c_str(), stderr);
            std::fputs (report.note.c_str(), stderr);
        }

        if (! report.succeeded)
            ++failures;

        report = {};
        delivered = index + 1;
        showProgress();
    }

    void showProgress()
    {
        if (! progressLine.isEnabled() || delivered >= count)
            return;

        double total = 0.0;

        for (int i = 0; i < count; ++i)
            total += (double) progress[(size_t) i].load();

        const int percent = juce::roundToInt (100.0 * total / count);
        progressLine.show ("vyr-key-analyze: " + std::to_string (finished.load()) + "/" + std::to_string (count)
                           + " files done, " + std::to_string (percent) + "%");
    }

    const AnalyzeOptions& options;
    const int count;
    std::vector<FileReport> reports;
    std::unique_ptr<std::atomic<float>[]> progress;
    LibraryRun library;
    ProgressLine progressLine;
    std::atomic<int> finished { 0 };
    int delivered = 0;
    int failures = 0;
};
} // namespace

int runBatch (const AnalyzeOptions& options)
{
    return Batch (options).run();
}
