/*
 * Builds the one-line count of what a run did, newline included, ready to print.
 */
#include "RunSummary.h"

std::string formatRunSummary (const RunCounts& counts)
{
    return "vyr-key-analyze: " + std::to_string (counts.analysed) + " analysed, " + std::to_string (counts.skipped) + " skipped, "
           + std::to_string (counts.tagged) + " tagged, " + std::to_string (counts.failed) + " failed\n";
}
