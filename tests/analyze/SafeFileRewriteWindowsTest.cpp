// The checked rewrite's Windows rules: other programs are kept out through sharing modes and
// the copy's marker lock, not through advisory locks.
#include "AudioFixtures.h"
#include "RewriteCopies.h"
#include "analyzer/tags/SafeFileRewrite.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace
{
const juce::String originalText = juce::String::repeatedString ("original contents ", 4000);

std::string utf8 (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// Gives INVALID_HANDLE_VALUE if the file is missing or cannot be opened this way. The share mode
// limits other opens for as long as the handle lives, so the caller decides when to close it.
HANDLE openHeld (const juce::File& file, DWORD access, DWORD share)
{
    return CreateFileW (file.getFullPathName().toWideCharPointer(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Appends a mark through the C runtime, as the tag library writes the copy: by its name,
// sharing it for reading only.
const CopyEdit appendMark = [] (const std::string& copy, std::string& error)
{
    // Windows checks sharing both ways: this open fails if another handle on the copy has write
    // access, or if one does not share reading and writing. It therefore limits what the rewrite
    // may keep open during the edit.
    const auto handle = CreateFileW (juce::String::fromUTF8 (copy.c_str()).toWideCharPointer(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    // Moves to the end first so the contents are kept, then writes the 7 characters of "+tagged"
    // without the terminating zero; a short write counts as failure.
    const bool ok = handle != INVALID_HANDLE_VALUE && SetFilePointer (handle, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER
                    && WriteFile (handle, "+tagged", 7, &written, nullptr) && written == 7;
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle (handle);
    if (! ok)
        error = "the copy could not be opened as the tag library opens it";
    return ok;
};

// Reads the original as the tag library does while the copy is checked.
const CopyCheck readOriginal = [] (const std::string& original, const std::string&, std::string& error)
{
    // Sharing for reading only makes this fail if the rewrite still holds the original open for
    // writing.
    const auto handle = CreateFileW (juce::String::fromUTF8 (original.c_str()).toWideCharPointer(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        error = "the original could not be read as the tag library reads it";
    else
        CloseHandle (handle);
    return handle != INVALID_HANDLE_VALUE;
};
} // namespace

TEST (SafeFileRewriteWindows, ReplacesTheFileWhileTheTagLibraryCanOpenBothFiles)
{
    FixtureFolder folder;
    const auto file = folder.file ("song.wav");
    ASSERT_TRUE (file.replaceWithText (originalText));

    // Both callbacks open their file by name while the rewrite is under way, so success also shows
    // that its own handles do not shut them out.
    const auto result = rewriteThroughCopy (utf8 (file), appendMark, readOriginal);

    EXPECT_TRUE (result.replaced) << result.error;
    EXPECT_TRUE (file.loadFileAsString() == originalText + "+tagged");
    EXPECT_EQ (copiesLeftIn (folder.path()), 0);
}

TEST (SafeFileRewriteWindows, AFileHeldByAnotherProgramOrMarkedReadOnlyIsLeftAlone)
{
    // The first program shares everything but can write, and the second only reads but shares
    // nothing; either is enough for a refusal. Unlike a search for part of a message, error must
    // match exactly.
    const struct
    {
        const char* name;
        DWORD access; // of the other program's handle; 0 for none
        DWORD share;
        bool readOnly;
        const char* error;
    } cases[] = {
        { "written elsewhere", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false, "the file is locked by another program" },
        { "read without sharing", GENERIC_READ, 0, false, "the file is locked by another program" },
        { "read-only", 0, 0, true, "the file is read-only" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FixtureFolder folder;
        const auto file = folder.file ("song.wav");
        ASSERT_TRUE (file.replaceWithText (originalText));
        // Opened before the read-only mark is set, and held until the rewrite has returned.
        const auto other = c.access != 0 ? openHeld (file, c.access, c.share) : INVALID_HANDLE_VALUE;
        if (c.readOnly)
        {
            ASSERT_TRUE (file.setReadOnly (true));
        }

        const auto result = rewriteThroughCopy (utf8 (file), appendMark, readOriginal);

        // Closed before the contents are read back, since a handle that shares nothing would block
        // that read as well.
        if (other != INVALID_HANDLE_VALUE)
            CloseHandle (other);
        // Windows refuses to delete a file marked read-only, so the mark is taken off again.
        file.setReadOnly (false);

        EXPECT_FALSE (result.replaced);
        EXPECT_EQ (result.error, c.error);
        EXPECT_TRUE (file.loadFileAsString() == originalText);
        EXPECT_EQ (copiesLeftIn (folder.path()), 0);
    }
}

TEST (SafeFileRewriteWindows, LeftoverCopiesAreRemovedUnlessStillHeld)
{
    FixtureFolder folder;
    // Both names have the form of a working copy; only the lock taken below sets the second apart.
    const auto abandoned = folder.file (".vyrkey-tmp-0badcafe-a.wav");
    const auto held = folder.file (".vyrkey-tmp-12345678-b.wav");
    const auto other = folder.file ("c.wav");
    for (const auto& file : { abandoned, held, other })
        ASSERT_TRUE (file.replaceWithText ("x"));

    // A running tagger holds its copy's marker: one byte far past the end.
    const auto holder = openHeld (held, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    // The holder shares reading, writing and deleting, so the sharing mode does not protect the
    // file and the marker lock must.
    OVERLAPPED marker {};
    // This is the upper half of a 64-bit offset. Windows allows a lock beyond the end of a file,
    // so the one-byte file is neither extended nor changed.
    marker.OffsetHigh = 0x7fffffff;
    ASSERT_TRUE (LockFileEx (holder, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &marker));

    // One removal is expected, the abandoned copy. The holder is closed only after this call, as
    // closing it would release the marker.
    EXPECT_EQ (removeLeftoverCopies (utf8 (folder.path())), 1);
    CloseHandle (holder);

    EXPECT_FALSE (abandoned.exists());
    EXPECT_TRUE (held.exists());
    EXPECT_TRUE (other.exists());
}
