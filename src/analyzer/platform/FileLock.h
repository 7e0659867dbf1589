#pragma once

#include <cstdint>
#include <string>

// An exclusive lock on one byte of a file, shared with no other open of it, in this process
// or another, until released; the system releases it when the process ends, also when it is
// killed. The byte may lie beyond the file's end, where no reader or writer goes.
class FileLock
{
public:
    FileLock() = default;
    ~FileLock();
    FileLock (const FileLock&) = delete;
    FileLock& operator= (const FileLock&) = delete;

    // 0 when the lock is taken; EWOULDBLOCK when another holder has it; otherwise the errno
    // value of the failure (the file must be writable: EROFS on a read-only file system).
    int tryLock (const std::string& path, std::int64_t offset);

    void release();

private:
#ifdef _WIN32
    void* handle = nullptr;
#else
    int descriptor = -1;
#endif
};

// Creates an empty file that must not exist yet: 0, EEXIST when it does, or the errno value
// of another failure.
int createNewFile (const std::string& path);

// Removes a file; false (errno set) when it could not be removed.
bool removeFile (const std::string& path);
