/*
 * Turns the counts of a run into its closing line and its exit status; a dry run changes only the
 * wording for tagged files.
 */
#include "analyzer/output/RunSummary.h"

std::string formatRunSummary (const RunCounts& counts, bool dryRun)
{
    return "vyr-key-analyze: " + std::to_string (counts.analysed) + " analysed, " + std::to_string (counts.stored) + " stored, "
           + std::to_string (counts.skipped) + " skipped, "
           + std::to_string (counts.tagged) + (dryRun ? " would be tagged, " : " tagged, ") + std::to_string (counts.untaggable)
           + " untaggable, " + std::to_string (counts.failed) + " failed\n";
}

int runExitStatus (const RunCounts& counts)
{
    // Tested first, so a run with both failed and untaggable files returns 1.
    if (counts.failed > 0)
        return 1;

    return counts.untaggable > 0 ? 3 : 0;
}
