#pragma once

#include <cstdio>
#include <string>

// Writes to a stream and remembers the first failure (a full disk, a closed pipe), so that
// results that were not written are never reported as a success.
class CheckedOutput
{
public:
    explicit CheckedOutput (std::FILE* stream);

    // False once any write or flush has failed; later writes are not attempted.
    bool write (const std::string& text);
    bool flush();

    bool hasFailed() const noexcept { return failed; }
    const std::string& getFailure() const noexcept { return failure; }

private:
    bool fail();

    std::FILE* const stream;
    bool failed = false;
    std::string failure;
};
