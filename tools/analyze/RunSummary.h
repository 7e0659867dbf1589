#pragma once

#include <string>

// What a run did with its files, for the summary at its end.
struct RunCounts
{
    int analysed = 0;
    int skipped = 0; // not analysed on purpose
    int tagged = 0; // analysed and their tags written
    int failed = 0; // reported on stderr: files, and folders that could not be read
};

// "vyr-key-analyze: 38 analysed, 0 skipped, 0 tagged, 2 failed"
std::string formatRunSummary (const RunCounts& counts);
