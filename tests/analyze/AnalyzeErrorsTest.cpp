/*
 * Runs the analyser as a separate program on broken inputs and on wrong command lines, then checks
 * its exit status and both output streams. The table of bad files drives the first test: it
 * creates one file per row, passes them all in a single run together with one good file, and
 * matches the error lines to the rows by position. The other tests cover a run whose only input is
 * missing, which exits with 1, and wrong usage, which exits with 2 and prints no results.
 */
#include "AnalyserRun.h"
#include "AudioFixtures.h"
#include "SynthMusic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
enum class Make
{
    nothing, // the file does not exist
    contents, // the given text
    cutInHalf, // a good file of which only the first half of the bytes arrived
    firstBytes, // only the first 100 bytes of a good file
    endlessFlac, // a good FLAC whose header claims 2^36 - 1 frames
    cutAfterJunk, // a WAV with a large JUNK chunk before its samples, cut inside them
    namedPipe,
    linkToDevice // a symbolic link to /dev/zero
};

// One row of the table. A row made with Make::contents must give its text, because makeBrokenFile
// takes strlen of it; the other kinds leave the pointer null and never read it.
struct BrokenFile
{
    const char* name;
    Make make;
    const char* reason; // expected in the error line
    const char* contents = nullptr;
};

// The row order matters: it is the order of the arguments and of the expected error lines. Reasons
// are matched as substrings, so a row can leave a number open: "ends at 0." accepts an end
// anywhere below one second, and the endless FLAC's reason starts after the huge length that its
// header promises.
const BrokenFile brokenFiles[] = {
    { "missing.wav", Make::nothing, "no such file" },
    { "cut.wav", Make::cutInHalf, "truncated (the header promises 2.0 s, the file holds at most 1.0 s)" },
    { "cut.aiff", Make::cutInHalf, "truncated (the header promises 2.0 s, the file holds at most 1.0 s)" },
    { "junk-cut.wav", Make::cutAfterJunk, "truncated (the header promises 2.0 s, the file holds at most 1.0 s)" },
    { "cut.flac", Make::cutInHalf, "truncated (the header promises 2.0 s, the audio ends at " },
    { "cut.mp3", Make::cutInHalf, "truncated (the header promises 2.1 s, the audio ends at " },
    { "head.flac", Make::firstBytes, "truncated (the header promises 2.0 s, the audio ends at 0." },
    { "endless.flac", Make::endlessFlac, " s, the audio ends at 2.0 s)" },
    { "pipe.wav", Make::namedPipe, "is not a regular file (a named pipe)" },
    { "zero.wav", Make::linkToDevice, "is not a regular file (a character device)" },
    { "noise.wav", Make::contents, "not a valid WAV file", "not a riff header at all, just text pretending to be audio" },
    { "truncated.flac", Make::contents, "not a valid FLAC file", "fLaC" },
    { "garbage.ogg", Make::contents, "not a valid OGG file", "OggS but nothing that follows makes sense" },
    { "notes.txt", Make::contents, "no audio stream", "C major, probably" },
};

// EXPECT_TRUE rather than ASSERT_TRUE, because GoogleTest's fatal assertions need a function that
// returns void. A failed write is therefore recorded and the file is returned all the same.
juce::File writeGoodFile (const FixtureFolder& folder, const juce::String& name = "good.wav")
{
    const auto file = folder.file (name);
    EXPECT_TRUE (writeCadenceFile (file));
    return file;
}

void keepFirstBytes (const juce::File& file, size_t bytes)
{
    juce::MemoryBlock whole;
    ASSERT_TRUE (file.loadFileAsData (whole));
    // Strictly less, so that the file really loses bytes; keeping the full length would leave a
    // good file in the place of a broken one.
    ASSERT_LT (bytes, whole.getSize());
    file.replaceWithData (whole.getData(), bytes);
}

// STREAMINFO's 36-bit sample count spans the low half of byte 21 and bytes 22 to 25.
void claimEndlessFlac (const juce::File& file)
{
    juce::MemoryBlock whole;
    ASSERT_TRUE (file.loadFileAsData (whole));
    auto* bytes = static_cast<unsigned char*> (whole.getData());
    ASSERT_EQ (std::memcmp (bytes, "fLaC", 4), 0);
    // Only the low four bits are set. The high four belong to the bits per sample, and changing
    // those would alter the audio format instead of just the length. With the next four bytes this
    // makes 4 + 32 = 36 one bits, the largest count the field can hold.
    bytes[21] |= 0x0f;
    std::memset (bytes + 22, 0xff, 4);
    file.replaceWithData (whole.getData(), whole.getSize());
}

void appendLittleEndian (juce::MemoryOutputStream& out, const char* tag, juce::uint32 size)
{
    out.write (tag, 4);
    out.writeInt ((int) size);
}

// 2 s of 16-bit mono at 22050 Hz after 200 KB of JUNK, then cut 1 s into the samples: the
// file is still larger than the 88,200 bytes of samples its header promises.
void writeCutWavAfterJunk (const juce::File& file)
{
    constexpr juce::uint32 junkBytes = 200000, dataBytes = 88200;
    juce::MemoryOutputStream out;
    // The RIFF size counts everything after its own eight bytes: "WAVE" (4), the fmt chunk (8 + 16
    // = 24), and the JUNK and data chunks with 8 bytes of header each. It describes the uncut
    // file, as does the data size below.
    appendLittleEndian (out, "RIFF", 4 + 24 + 8 + junkBytes + 8 + dataBytes);
    out.write ("WAVE", 4);
    appendLittleEndian (out, "fmt ", 16);
    out.writeShort (1);
    out.writeShort (1);
    out.writeInt (22050);
    out.writeInt (44100);
    out.writeShort (2);
    out.writeShort (16);
    appendLittleEndian (out, "JUNK", junkBytes);
    out.writeRepeatedByte (0, junkBytes);
    appendLittleEndian (out, "data", dataBytes);

    // The cadence has to give 44,100 samples (2 s at 22050 Hz, two bytes each) to fill the 88,200
    // bytes promised above. The cut below then removes 44,100 bytes, the last second, and leaves
    // 244,152 bytes on disk.
    for (const float sample : shortCadence())
        out.writeShort ((short) juce::roundToInt (sample * 32767.0f));

    file.replaceWithData (out.getData(), out.getDataSize() - dataBytes / 2);
}

void makeBrokenFile (const FixtureFolder& folder, const BrokenFile& broken)
{
    const auto file = folder.file (broken.name);
    const auto path = file.getFullPathName().toStdString();

    switch (broken.make)
    {
        case Make::nothing:
            break;
        case Make::contents:
            file.replaceWithData (broken.contents, std::strlen (broken.contents));
            break;
        case Make::cutInHalf:
            // The good file is written under the broken file's name, so its extension picks the
            // format; the next step then damages it in place.
            writeGoodFile (folder, broken.name);
            keepFirstBytes (file, (size_t) file.getSize() / 2);
            break;
        case Make::firstBytes:
            writeGoodFile (folder, broken.name);
            keepFirstBytes (file, 100);
            break;
        case Make::endlessFlac:
            writeGoodFile (folder, broken.name);
            claimEndlessFlac (file);
            break;
        case Make::cutAfterJunk:
            writeCutWavAfterJunk (file);
            break;
        case Make::namedPipe:
            // Opening a pipe for reading normally blocks until a writer appears, so the analyser
            // has to recognise the pipe by its type before it tries to read audio from it.
            ASSERT_EQ (::mkfifo (path.c_str(), 0644), 0);
            break;
        case Make::linkToDevice:
            ASSERT_EQ (::symlink ("/dev/zero", path.c_str()), 0);
            break;
    }
}
} // namespace

TEST (AnalyzeErrors, EachBadFileGetsOneLineAndTheOthersGoOn)
{
    FixtureFolder folder;
    juce::StringArray arguments { "--jobs", "3" };

    for (const auto& broken : brokenFiles)
    {
        makeBrokenFile (folder, broken);
        arguments.add (folder.file (broken.name).getFullPathName());
    }

    const auto good = writeGoodFile (folder);
    // Index 4 lies after "--jobs", "3" and the first two bad files, so the good file has failures
    // on both sides of it. Its result shows that an earlier failure does not end the run.
    arguments.insert (4, good.getFullPathName());

    // A file that blocks the analyser (a pipe nobody writes) must not hang the test too.
    RunSettings settings;
    settings.timeoutSeconds = 120.0;
    const auto run = runAnalyser (arguments, settings);
    EXPECT_EQ (run.status, 1);

    const auto outLines = run.outLines();
    ASSERT_EQ (outLines.size(), 1) << run.out;
    EXPECT_TRUE (outLines[0].startsWith (good.getFullPathName() + ": ")) << outLines[0];

    const auto errLines = run.errLines();
    // Exactly one error line per row. The loop below relies on that and on the lines following the
    // argument order, although three jobs work on the files at once.
    ASSERT_EQ (errLines.size(), (int) std::size (brokenFiles)) << run.err;

    for (size_t i = 0; i < std::size (brokenFiles); ++i)
    {
        const auto& line = errLines[(int) i];
        const auto path = folder.file (brokenFiles[i].name).getFullPathName();
        EXPECT_TRUE (line.startsWith ("vyr-key-analyze: " + path + ": ")) << line;
        EXPECT_TRUE (line.contains (brokenFiles[i].reason)) << line;
    }
}

TEST (AnalyzeErrors, OnlyBadFilesStillExitWithOne)
{
    const auto run = runAnalyser ({ "--json", "/nonexistent/vyr/missing.flac" });
    EXPECT_EQ (run.status, 1);
    EXPECT_EQ (run.out, "");
    EXPECT_EQ (run.err, "vyr-key-analyze: /nonexistent/vyr/missing.flac: no such file\n");
}

TEST (AnalyzeErrors, UsageErrorsExitWithTwoAndPrintTheUsage)
{
    FixtureFolder folder;
    const auto good = writeGoodFile (folder).getFullPathName();

    // Apart from the rows that lack a path, these name a good file, so the option alone is at
    // fault. They cover unknown options, missing or unsuitable values, values given to plain
    // switches, a profile name in the wrong case and two output styles at once.
    const std::vector<juce::StringArray> misuses {
        {},
        { "--json" },
        { "--bogus", good },
        { "--jobs", "0", good },
        { "--jobs", "two", good },
        { "--jobs=-1", good },
        { good, "--jobs" },
        { "--source", "loud", good },
        { "--source" },
        { "--profile", "fast", good },
        { "--profile=Refined", good },
        { "--json", "--trace", good },
        { "--csv", "--json", good },
        { "--json=yes", good },
        { "--hidden=yes", good },
        { "--decoder", "fast", good },
    };

    for (const auto& arguments : misuses)
    {
        const auto run = runAnalyser (arguments);
        const auto shown = arguments.joinIntoString (" ");
        EXPECT_EQ (run.status, 2) << shown;
        EXPECT_EQ (run.out, "") << shown;
        EXPECT_TRUE (juce::String (run.err).startsWith ("vyr-key-analyze: ")) << shown << ": " << run.err;
        EXPECT_TRUE (juce::String (run.err).contains ("usage: vyr-key-analyze [OPTION]... PATH...")) << shown;
    }

    // The same options spelled correctly are accepted.
    for (const auto& arguments : { juce::StringArray { "--jobs", "2", "--source", "beat", good },
                                   juce::StringArray { "--jobs=1", "--source=voz", "--json", good },
                                   juce::StringArray { "--trace", "--", good },
                                   juce::StringArray { "--csv", "--hidden", "--decoder=ffmpeg", good },
                                   juce::StringArray { "--profile", "classic", good },
                                   juce::StringArray { "--profile=refined", good } })
        EXPECT_EQ (runAnalyser (arguments).status, 0) << arguments.joinIntoString (" ");
}
