/*
 * Checks that rewriteThroughCopy either replaces a file completely or leaves it as it was, with no
 * working copy left in the folder. Each test writes a file, passes an edit and a check as
 * callbacks, and compares the file's state before and after. Failures are provoked with real
 * means: permissions, file locks, a size limit in a child process and a change made during the
 * check. The last test covers the removal of abandoned copies.
 */
#include "analyzer/tags/SafeFileRewrite.h"
#include "AudioFixtures.h"
#include "RewriteCopies.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace
{
// 18 characters repeated 4000 times make 72000 bytes, far above the 4096-byte limit that
// rewriteWithFullDisk sets.
const juce::String originalText = juce::String::repeatedString ("original contents ", 4000);

// The inode tells a file that was swapped for another from one that is still the same, even where
// the text is equal.
struct FileState
{
    juce::String text;
    ino_t inode = 0;
    mode_t mode = 0;
    juce::Time modified;
};

FileState stateOf (const juce::File& file)
{
    struct stat info
    {
    };
    stat (file.getFullPathName().toRawUTF8(), &info);
    // The mask drops the file type bits and keeps the permissions with the setuid, setgid and
    // sticky bits, so a mode compares directly with 0640.
    return { file.loadFileAsString(), info.st_ino, info.st_mode & 07777, file.getLastModificationTime() };
}

// Append mode keeps the copied contents, so a successful rewrite reads as the original text
// followed by "+tagged".
const CopyEdit appendMark = [] (const std::string& copy, std::string& error)
{
    FILE* out = std::fopen (copy.c_str(), "ab");
    const bool ok = out != nullptr && std::fputs ("+tagged", out) >= 0;
    if (out != nullptr)
        std::fclose (out);
    if (! ok)
        error = "edit failed";
    return ok;
};

const CopyCheck acceptAll = [] (const std::string&, const std::string&, std::string&)
{ return true; };

// The defaults make a rewrite that should succeed; a failing case swaps in its own edit or check.
RewriteResult rewrite (const juce::File& file, const CopyEdit& edit = appendMark, const CopyCheck& check = acceptAll)
{
    return rewriteThroughCopy (file.getFullPathName().toStdString(), edit, check);
}

// Runs the rewrite in a child process whose files may not grow past a few kilobytes, as on
// a full disk: every write beyond fails.
RewriteResult rewriteWithFullDisk (const juce::File& file)
{
    int pipeEnds[2];
    if (pipe (pipeEnds) != 0)
        return {};

    // The size limit cannot be raised again by an ordinary process, so it is set in a child and
    // ends with it.
    const pid_t child = fork();

    if (child == 0)
    {
        close (pipeEnds[0]);
        // By default this signal kills the process at the limit. Ignored, the write fails with
        // EFBIG instead, whose text "File too large" is what the test looks for.
        signal (SIGXFSZ, SIG_IGN);
        const rlimit limit { 4096, 4096 };
        setrlimit (RLIMIT_FSIZE, &limit);
        const auto result = rewrite (file);
        // The limit applies to regular files and not to pipes, so the message still gets through.
        const auto message = result.error + "\n";
        (void) ! write (pipeEnds[1], message.data(), message.size());
        // Leaves without running exit handlers or flushing stdio buffers that were inherited from
        // the test program.
        _exit (result.replaced ? 0 : 1);
    }

    // While the parent kept its own write end open, read would never see the end of the pipe if
    // the child died without writing.
    close (pipeEnds[1]);
    char buffer[512] {};
    const auto got = read (pipeEnds[0], buffer, sizeof (buffer) - 1);
    close (pipeEnds[0]);
    int status = 0;
    waitpid (child, &status, 0);

    RewriteResult result;
    // A child killed by a signal counts as not replaced, as does one that exits with 1.
    result.replaced = WIFEXITED (status) && WEXITSTATUS (status) == 0;
    result.error = got > 0 ? std::string (buffer, (size_t) got) : std::string();
    return result;
}
} // namespace

TEST (SafeFileRewrite, ReplacesTheFileKeepingPermissionsAndTheLinkToIt)
{
    FixtureFolder folder;
    const auto file = folder.file ("song.mp3");
    const auto link = folder.file ("link.mp3");
    ASSERT_TRUE (file.replaceWithText (originalText));
    // The rewrite makes a new file, so the mode has to be carried over to it explicitly; 0640 is
    // unlike the usual 0644 default.
    ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), 0640), 0);
    ASSERT_EQ (symlink (file.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    // Goes through the link: the target must get the new contents and the link must remain a link
    // instead of becoming a regular file.
    const auto result = rewrite (link);

    ASSERT_TRUE (result.replaced) << result.error;
    EXPECT_EQ (file.loadFileAsString(), originalText + "+tagged");
    EXPECT_EQ (stateOf (file).mode, 0640u);
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (copiesLeftIn (file.getParentDirectory()), 0);
}

// Whatever goes wrong, the original stays exactly as it was and no copy is left behind.
TEST (SafeFileRewrite, AnyFailureLeavesTheOriginalAndNoCopy)
{
    const CopyEdit failingEdit = [] (const std::string&, std::string& error)
    {
        error = "edit failed";
        return false;
    };
    const CopyCheck failingCheck = [] (const std::string&, const std::string&, std::string& error)
    {
        error = "audio differs";
        return false;
    };

    // Each attempt must fail with a message containing reason; the loop below then makes the same
    // checks on the file for all cases.
    const struct
    {
        const char* name;
        std::function<RewriteResult (const juce::File&)> attempt;
        const char* reason;
    } cases[] = {
        { "read-only", [] (const juce::File& f)
          {
              chmod (f.getFullPathName().toRawUTF8(), 0444);
              return rewrite (f);
          },
          "the file is read-only" },
        { "locked", [] (const juce::File& f)
          {
              // An open file description lock conflicts with other descriptors even in the same
              // process, where a classic fcntl lock would not. The descriptor stays open until the
              // rewrite has returned, since closing it drops the lock.
              const int fd = open (f.getFullPathName().toRawUTF8(), O_RDWR);
              struct flock lock
              {
              };
              // The start and length stay zero, which means the whole file, and these locks also
              // require the zero process id.
              lock.l_type = F_WRLCK;
              lock.l_whence = SEEK_SET;
              fcntl (fd, F_OFD_SETLK, &lock);
              const auto result = rewrite (f);
              close (fd);
              return result;
          },
          "locked by another program" },
        { "edit fails", [&] (const juce::File& f)
          { return rewrite (f, failingEdit); },
          "edit failed" },
        { "check fails", [&] (const juce::File& f)
          { return rewrite (f, appendMark, failingCheck); },
          "audio differs" },
        { "disk full", [] (const juce::File& f)
          { return rewriteWithFullDisk (f); },
          "File too large" },
        { "changed meanwhile", [] (const juce::File& f)
          {
              // Alters the original from inside the check and then accepts the copy, so the
              // rewrite itself has to notice the change before it replaces anything.
              const CopyCheck changeOriginal = [f] (const std::string&, const std::string&, std::string&)
              { return f.appendText ("changed by someone else"); };
              return rewrite (f, appendMark, changeOriginal);
          },
          "changed while it was being tagged" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FixtureFolder folder;
        const auto file = folder.file ("song.flac");
        ASSERT_TRUE (file.replaceWithText (originalText));
        const auto before = stateOf (file);
        // Here the case itself appends to the original, so its text is expected to be longer and
        // its time is not compared.
        const bool changedByTheCase = juce::String (c.name) == "changed meanwhile";

        const auto result = c.attempt (file);

        EXPECT_FALSE (result.replaced);
        EXPECT_NE (result.error.find (c.reason), std::string::npos) << result.error;

        const auto after = stateOf (file);
        EXPECT_EQ (after.text, before.text + (changedByTheCase ? "changed by someone else" : ""));
        // An unchanged inode shows that the original was not swapped for a copy with equal
        // contents.
        EXPECT_EQ (after.inode, before.inode);
        if (! changedByTheCase)
        {
            EXPECT_EQ (after.modified, before.modified);
        }
        EXPECT_EQ (copiesLeftIn (file.getParentDirectory()), 0);
    }
}

TEST (SafeFileRewrite, LeftoverCopiesAreRemovedUnlessStillHeld)
{
    FixtureFolder folder;
    const auto abandoned = folder.file (".vyrkey-tmp-0badf00d-song.mp3");
    const auto held = folder.file (".vyrkey-tmp-12345678-other.mp3");
    // Hidden as the copies are, but without their name prefix, so it must survive.
    const auto unrelated = folder.file (".hidden-song.mp3");
    const auto song = folder.file ("song.mp3");

    for (const auto& f : { abandoned, held, unrelated, song })
        ASSERT_TRUE (f.replaceWithText ("x"));

    // A copy another run is still working on carries its lock.
    const int fd = open (held.getFullPathName().toRawUTF8(), O_RDWR);
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ (fcntl (fd, F_OFD_SETLK, &lock), 0);

    // Returns the number removed: the abandoned copy counts, the locked one does not. The
    // descriptor is closed only afterwards, because that releases the lock.
    EXPECT_EQ (removeLeftoverCopies (song.getParentDirectory().getFullPathName().toStdString()), 1);
    close (fd);

    EXPECT_FALSE (abandoned.exists());
    EXPECT_TRUE (held.exists());
    EXPECT_TRUE (unrelated.exists());
    EXPECT_TRUE (song.exists());
}
