#pragma once

#include <string>

// What a run did with its files, for the summary at its end. Each file counts in one
// category only.
struct RunCounts
{
    int analysed = 0; // analysed, and no tag written (none asked for, none proven, or already there)
    int stored = 0; // its result taken from the database, the file unchanged since, and no tag written
    int skipped = 0; // left out on purpose (--skip-tagged, or reached again by another path)
    int tagged = 0; // analysed and its tags written (in a dry run: a real run would write them)
    int untaggable = 0; // analysed, but its tags could not be written
    int failed = 0; // reported on stderr: files, and folders that could not be read
};

// "vyr-key-analyze: 30 analysed, 4 stored, 0 skipped, 6 tagged, 1 untaggable, 2 failed"; a dry run
// says "would be tagged".
std::string formatRunSummary (const RunCounts& counts, bool dryRun);

// 0 when every file was analysed and every tag asked for written, 1 when a file failed,
// 3 when every file was analysed but some could not be tagged.
int runExitStatus (const RunCounts& counts);
