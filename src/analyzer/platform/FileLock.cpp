/*
 * Takes a lock by opening the file and locking one byte through that open, then keeps the handle
 * or descriptor for as long as the lock is held. Closing it is what unlocks, so release and the
 * destructor need no separate unlock call. The free functions create and remove files with the
 * same errno reporting.
 */
#include "analyzer/platform/FileLock.h"

#include <cerrno>

#ifdef _WIN32
    #include "analyzer/platform/NativePath.h"
    #include "analyzer/platform/WindowsErrors.h"

    #include <windows.h>

FileLock::~FileLock()
{
    release();
}

int FileLock::tryLock (const std::string& path, std::int64_t offset)
{
    // A lock already held by this object is given up first, even if the new attempt then fails.
    release();
    const auto opened = CreateFileW (toNativePath (path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (opened == INVALID_HANDLE_VALUE)
        return takeLastWindowsError();

    OVERLAPPED where {};
    where.Offset = (DWORD) ((std::uint64_t) offset & 0xffffffffu);
    where.OffsetHigh = (DWORD) ((std::uint64_t) offset >> 32);

    // Without LOCKFILE_FAIL_IMMEDIATELY the call would wait for the other holder.
    if (! LockFileEx (opened, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where))
    {
        // Read before CloseHandle, which may replace the last error.
        const auto code = GetLastError();
        CloseHandle (opened);
        return code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING ? EWOULDBLOCK : errnoFromWindowsError (code);
    }

    // Stored only once the lock is held, so a failed attempt leaves nothing to release.
    handle = opened;
    return 0;
}

void FileLock::release()
{
    if (handle != nullptr)
        CloseHandle ((HANDLE) handle); // releases the lock with it

    handle = nullptr;
}

int createNewFile (const std::string& path)
{
    const auto created = CreateFileW (toNativePath (path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (created == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_EXISTS ? EEXIST : takeLastWindowsError();

    CloseHandle (created);
    return 0;
}

bool removeFile (const std::string& path)
{
    if (DeleteFileW (toNativePath (path).c_str()))
        return true;

    takeLastWindowsError();
    return false;
}
#else
    #include <fcntl.h>
    #include <unistd.h>

FileLock::~FileLock()
{
    release();
}

int FileLock::tryLock (const std::string& path, std::int64_t offset)
{
    release();
    // A write lock needs a descriptor open for writing, hence O_RDWR although nothing is written.
    const int opened = ::open (path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);

    if (opened < 0)
        return errno;

    // A lock of this open file description: unlike a process's own fcntl locks, closing
    // another descriptor of the file (SQLite's) leaves it in place.
    struct flock byte
    {
    };
    byte.l_type = F_WRLCK;
    byte.l_whence = SEEK_SET;
    byte.l_start = (off_t) offset;
    byte.l_len = 1;

    // Open file description locks require l_pid to be 0, which the empty initialiser of `byte`
    // provides.
    if (::fcntl (opened, F_OFD_SETLK, &byte) != 0)
    {
        // Either code can mean that another holder has the byte. The value is saved before close
        // can change errno.
        const int failure = errno == EACCES || errno == EAGAIN ? EWOULDBLOCK : errno;
        ::close (opened);
        return failure;
    }

    descriptor = opened;
    return 0;
}

void FileLock::release()
{
    if (descriptor >= 0)
        ::close (descriptor);

    // Marks the lock as gone, so that a second release, such as the destructor's, does not close a
    // descriptor number reused elsewhere.
    descriptor = -1;
}

int createNewFile (const std::string& path)
{
    // O_EXCL makes the existence test and the creation one step, so of two callers racing for a
    // name only one succeeds.
    const int created = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);

    if (created < 0)
        return errno;

    ::close (created);
    return 0;
}

bool removeFile (const std::string& path)
{
    return ::unlink (path.c_str()) == 0;
}
#endif
