/*
 * Checks the two texts made from a key snapshot, one for the clipboard and one for the exchange
 * file, and the writing of that file. A table pins the exact text for known keys, and the file
 * tests then read the bytes back from a temporary home folder. The failure tests expect false from
 * writeExchangeFile and want whatever was on disk before to be still there, with no extra file
 * beside it.
 */
#include "processor/KeyExport.h"

#include "ScopedTempHome.h"
#include "StateTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A key of 24 is marked confirmed here although it is out of range, so it has to be refused for
// its number and not for a missing confirmation.
KeySnapshot snapshotWith (int key, float bpm)
{
    KeySnapshot snapshot;
    snapshot.key = key;
    snapshot.bpm = bpm;
    snapshot.confirmed = key >= 0;
    return snapshot;
}

// The path is spelled out by hand, so that exchangeFile() is compared with an independent value.
juce::File expectedExchangeFile (const ScopedTempHome& home)
{
    return home.documents().getChildFile ("DI-DEDIVI").getChildFile ("VYR").getChildFile ("vyr-key.txt");
}

struct ExportCase
{
    int key;
    float bpm;
    const char* clipboard;
    const char* fileLines; // the first five lines, before the time stamp
};

// Keys 0 to 11 are major and 12 to 23 minor, with root = key % 12: key 15 gives root 3 and minor
// 1. A tempo of 0 is left out of the clipboard text but written as bpm=0.0 in the file, and a
// whole tempo such as 98 loses its decimal only on the clipboard.
const ExportCase exportCases[] = {
    { 0, 0.0f, "C major (do mayor) - Camelot 8B - escala: C D E F G A B", "key=0\nroot=0\nminor=0\nname=C MAJOR\nbpm=0.0\n" },
    { 3, 0.0f, "Eb major (mib mayor) - Camelot 5B - escala: Eb F G Ab Bb C D", "key=3\nroot=3\nminor=0\nname=Eb MAJOR\nbpm=0.0\n" },
    { 15, 97.5f, "Eb minor (mib menor) - Camelot 2A - 97.5 BPM - escala: Eb F Gb Ab Bb B Db", "key=15\nroot=3\nminor=1\nname=Eb MINOR\nbpm=97.5\n" },
    { 21, 98.5f, "A minor (la menor) - Camelot 8A - 98.5 BPM - escala: A B C D E F G", "key=21\nroot=9\nminor=1\nname=A MINOR\nbpm=98.5\n" },
    { 21, 98.0f, "A minor (la menor) - Camelot 8A - 98 BPM - escala: A B C D E F G", "key=21\nroot=9\nminor=1\nname=A MINOR\nbpm=98.0\n" },
    { 23, 120.0f, "B minor (si menor) - Camelot 10A - 120 BPM - escala: B C# D E F# G A", "key=23\nroot=11\nminor=1\nname=B MINOR\nbpm=120.0\n" },
};
} // namespace

TEST (KeyExport, ClipboardAndExchangeTextForKnownKeys)
{
    for (const auto& c : exportCases)
    {
        SCOPED_TRACE (juce::String ("key ") + juce::String (c.key) + " bpm " + juce::String (c.bpm));
        const auto snapshot = snapshotWith (c.key, c.bpm);
        EXPECT_EQ (makeClipboardText (snapshot), juce::String (c.clipboard));
        // The text in memory uses plain line feeds; the CR LF pairs expected in the file below
        // come in with the writing.
        EXPECT_EQ (makeExchangeText (snapshot, 1766265300123), juce::String (c.fileLines) + "time=1766265300123\n");
    }
}

TEST (KeyExport, NoKeyGivesNoText)
{
    for (int key : { -1, -7, 24 })
    {
        EXPECT_EQ (makeClipboardText (snapshotWith (key, 120.0f)), juce::String());
        EXPECT_EQ (makeExchangeText (snapshotWith (key, 120.0f), 1), juce::String());
    }
}

TEST (KeyExport, ExchangeFileHasCrLfOnEveryLineAndTheTimeOfWriting)
{
    ScopedTempHome home;
    // The clock is read on both sides of the write, so the stamp can be checked without knowing
    // its exact value.
    const auto before = juce::Time::currentTimeMillis();
    ASSERT_TRUE (writeExchangeFile (snapshotWith (21, 98.0f)));
    const auto after = juce::Time::currentTimeMillis();

    const auto file = expectedExchangeFile (home);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (exchangeFile(), file);

    const auto text = fileBytes (file);
    const juce::String head = "key=21\r\nroot=9\r\nminor=1\r\nname=A MINOR\r\nbpm=98.0\r\ntime=";
    ASSERT_TRUE (text.startsWith (head)) << text;
    ASSERT_TRUE (text.endsWith ("\r\n"));

    const auto stamp = text.fromFirstOccurrenceOf ("time=", false, false).trimEnd();
    EXPECT_TRUE (stamp.containsOnly ("0123456789"));
    EXPECT_GE (stamp.getLargeIntValue(), before);
    EXPECT_LE (stamp.getLargeIntValue(), after);
    // The last 2 stands for the closing CR LF. Equal lengths mean there is nothing in the file
    // besides head, stamp and line end.
    EXPECT_EQ (text.length(), head.length() + stamp.length() + 2);
}

TEST (KeyExport, SecondSendReplacesTheWholeFile)
{
    ScopedTempHome home;
    ASSERT_TRUE (writeExchangeFile (snapshotWith (0, 0.0f)));
    const auto first = fileBytes (expectedExchangeFile (home));
    // The stamps count milliseconds and must differ strictly below, so the two writes need some
    // time between them.
    juce::Thread::sleep (5);
    ASSERT_TRUE (writeExchangeFile (snapshotWith (23, 120.0f)));
    const auto second = fileBytes (expectedExchangeFile (home));

    EXPECT_TRUE (second.startsWith ("key=23\r\nroot=11\r\nminor=1\r\nname=B MINOR\r\nbpm=120.0\r\ntime="));
    // Six lines are one full record; appending instead of replacing would give twelve.
    EXPECT_EQ (juce::StringArray::fromLines (second.trimEnd()).size(), 6);
    EXPECT_GT (second.fromFirstOccurrenceOf ("time=", false, false).getLargeIntValue(),
               first.fromFirstOccurrenceOf ("time=", false, false).getLargeIntValue());

    // Nothing is left behind beside the file.
    EXPECT_EQ (expectedExchangeFile (home).getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (KeyExport, NoKeyWritesNothingAndKeepsTheOlderFile)
{
    ScopedTempHome home;
    EXPECT_FALSE (writeExchangeFile (snapshotWith (-1, 120.0f)));
    EXPECT_FALSE (expectedExchangeFile (home).exists());

    ASSERT_TRUE (writeExchangeFile (snapshotWith (5, 0.0f)));
    const auto older = fileBytes (expectedExchangeFile (home));
    EXPECT_FALSE (writeExchangeFile (snapshotWith (-1, 120.0f)));
    // Byte equality covers the time stamp too, so a refused write may not even refresh the older
    // file.
    EXPECT_EQ (fileBytes (expectedExchangeFile (home)), older);
}

TEST (KeyExport, FolderThatCannotBeCreatedGivesFalse)
{
    // Each folder level is blocked in turn by a plain file of the same name, with a new home per
    // pass so that the first obstacle does not affect the second.
    for (const char* blocked : { "DI-DEDIVI", "DI-DEDIVI/VYR" })
    {
        SCOPED_TRACE (blocked);
        ScopedTempHome home;
        blockWithPlainFile (home.documents().getChildFile (blocked));
        EXPECT_FALSE (writeExchangeFile (snapshotWith (21, 98.0f)));
        EXPECT_EQ (fileBytes (home.documents().getChildFile (blocked)), "in the way");
    }
}

TEST (KeyExport, TargetThatCannotBeReplacedGivesFalse)
{
    ScopedTempHome home;
    const auto target = expectedExchangeFile (home);
    ASSERT_TRUE (target.createDirectory());
    // The child makes the directory non-empty, so it cannot simply be removed to make way for the
    // file.
    ASSERT_TRUE (target.getChildFile ("occupied").replaceWithText ("x"));

    EXPECT_FALSE (writeExchangeFile (snapshotWith (21, 98.0f)));
    EXPECT_TRUE (target.isDirectory());
    // The one entry is the blocking directory itself, so the failed write has left no temporary
    // file beside it.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}
