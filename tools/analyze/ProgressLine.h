#pragma once

#include <string>

// A single self-overwriting status line on stderr, shown only while stderr is a terminal.
class ProgressLine
{
public:
    ProgressLine();
    ~ProgressLine();

    void show (const std::string& text);

    // Removes the line so that ordinary output can follow on a clean line.
    void clear();

    bool isEnabled() const noexcept { return enabled; }

private:
    bool enabled = false;
    bool visible = false;
};
