#pragma once

#include <cstdint>
#include <string>

// A regular file opened for reading by the bytes of its path, closed with this object.
// Anything else (a directory, a named pipe, a device) is refused before it is opened, so
// that nothing can block or stream without end.
class OpenedFile
{
public:
    OpenedFile() = default;
    ~OpenedFile();
    OpenedFile (const OpenedFile&) = delete;
    OpenedFile& operator= (const OpenedFile&) = delete;

    // False, with a reason in getError(), when the path does not name a readable regular
    // file once symbolic links are followed.
    bool open (const std::string& path);

    int getDescriptor() const noexcept { return descriptor; }
    std::int64_t getSize() const noexcept { return size; }
    const std::string& getError() const noexcept { return error; }

private:
    bool fail (const std::string& reason);

    int descriptor = -1;
    std::int64_t size = 0;
    std::string error;
};
