#pragma once

#include <chrono>
#include <string>

// A single self-overwriting status line on stderr, shown only while stderr is a terminal.
class ProgressLine
{
public:
    ProgressLine();
    ~ProgressLine();

    // A bar with the files done, files per minute and the time left; `work` is the
    // fraction of all work done, counting files in progress by their part.
    void showFiles (int done, int total, double work);

    void show (const std::string& text);

    // Removes the line so that ordinary output can follow on a clean line.
    void clear();

    bool isEnabled() const noexcept { return enabled; }

private:
    bool enabled = false;
    bool visible = false;
    std::chrono::steady_clock::time_point started;
};

// "[#######.............] 12/40 files, 30.0 files/min, 0:56 left", for a progress line.
std::string formatProgress (int done, int total, double work, double elapsedSeconds);
