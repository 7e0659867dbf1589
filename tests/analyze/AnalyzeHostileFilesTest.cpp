#include "AnalyserRun.h"
#include "AudioFixtures.h"
#include "JsonLine.h"
#include "analyzer/decode/AudioFileDecoder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

namespace
{
// Each JSON line of a run, by the file's name.
std::map<juce::String, juce::var> resultsByName (const ProgramRun& run)
{
    std::map<juce::String, juce::var> results;
    for (const auto& line : run.outLines())
    {
        const auto parsed = parseJson (line);
        results[juce::File (parsed["file"].toString()).getFileName()] = parsed;
    }
    return results;
}

juce::StringArray operator+ (juce::StringArray first, const juce::StringArray& second)
{
    first.addArray (second);
    return first;
}

bool encodeWithFfmpeg (const juce::File& wav, const juce::File& out, const juce::StringArray& options)
{
    juce::StringArray command { "ffmpeg", "-v", "error", "-y", "-i", wav.getFullPathName() };
    command.addArray (options);
    command.add (out.getFullPathName());
    return runProgram (command).status == 0;
}

// The cadence in the given channels and rate, encoded by ffmpeg with the options.
bool writeEncodedCadence (const FixtureFolder& folder, const juce::File& out, int channels, double rate, const juce::StringArray& options, double seconds = 2.0)
{
    const auto wav = folder.file (out.getFileNameWithoutExtension() + "-source.wav");
    const bool written = writeAudioFile (wav, shortCadence (seconds), 22050.0, channels)
                         && encodeWithFfmpeg (wav, out, juce::StringArray { "-ar", juce::String ((int) rate) } + options);
    wav.deleteFile();
    return written;
}

bool joinFiles (const juce::File& first, const juce::File& second, const juce::File& joined)
{
    juce::MemoryBlock a, b;
    if (! first.loadFileAsData (a) || ! second.loadFileAsData (b))
        return false;
    a.append (b.getData(), b.getSize());
    return joined.replaceWithData (a.getData(), a.getSize());
}

std::string errorLineFor (const ProgramRun& run, const juce::File& file)
{
    for (const auto& line : run.errLines())
        if (line.startsWith ("vyr-key-analyze: " + file.getFullPathName() + ": "))
            return line.toStdString();
    return {};
}

// A TCP socket listening on 127.0.0.1 that counts the connections it is offered.
class ListeningSocket
{
public:
    ListeningSocket()
    {
        descriptor = ::socket (AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
        socklen_t size = sizeof (address);

        if (descriptor >= 0 && ::bind (descriptor, reinterpret_cast<sockaddr*> (&address), size) == 0
            && ::listen (descriptor, 8) == 0 && ::getsockname (descriptor, reinterpret_cast<sockaddr*> (&address), &size) == 0)
            port = ntohs (address.sin_port);
    }

    ~ListeningSocket()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    int getPort() const noexcept { return port; }

    int connectionsOffered()
    {
        int count = 0;
        for (int client; (client = ::accept (descriptor, nullptr, nullptr)) >= 0; ++count)
            ::close (client);
        return count;
    }

private:
    int descriptor = -1;
    int port = 0;
};

juce::String hlsPlaylistNaming (const juce::String& entry)
{
    return "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:10.0,\n" + entry + "\n#EXT-X-ENDLIST\n";
}

// The processes whose parent is the given one.
std::vector<pid_t> childrenOf (pid_t parent)
{
    std::vector<pid_t> children;
    auto* proc = ::opendir ("/proc");
    if (proc == nullptr)
        return children;

    while (auto* entry = ::readdir (proc))
    {
        const auto pid = (pid_t) std::atoi (entry->d_name);
        if (pid <= 0)
            continue;

        const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", "");
        if (fields.size() > 2 && fields[2].getIntValue() == parent)
            children.push_back (pid);
    }

    ::closedir (proc);
    return children;
}

bool hasOpen (pid_t pid, const juce::File& file)
{
    for (const auto& link : juce::File ("/proc/" + juce::String (pid) + "/fd").findChildFiles (juce::File::findFiles, false))
        if (link.getLinkedTarget() == file)
            return true;
    return false;
}

// Sends SIGABRT to the process that decodes the file, as soon as it has the file open, as if
// its decoder had aborted on it: the analyser's child process that holds it, or the analyser
// itself when it has no child processes. True once sent. (An abort rather than a segmentation
// fault, which the address sanitizer would turn into a report and an exit status.)
bool crashWhileDecoding (pid_t analyser, const juce::File& file, double timeoutSeconds)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutSeconds * 1000.0;

    while (juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        auto processes = childrenOf (analyser);
        if (processes.empty())
            processes.push_back (analyser);

        for (const auto pid : processes)
            if (hasOpen (pid, file))
                return ::kill (pid, SIGABRT) == 0;

        juce::Thread::sleep (1);
    }

    return false;
}

int copiesLeftIn (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, false, ".vyrkey-tmp-*").size();
}

void setLittleEndian32 (juce::MemoryBlock& data, size_t offset, juce::uint32 value)
{
    auto* bytes = static_cast<unsigned char*> (data.getData()) + offset;
    for (int i = 0; i < 4; ++i)
        bytes[i] = (unsigned char) (value >> (8 * i));
}
} // namespace

// Joined MP3s and AAC, a chained Ogg: valid streams whose channels or rate change midway.
// Every frame is converted to the layout and rate the stream starts with.
TEST (AnalyzeHostileFiles, StreamsThatChangeChannelsOrRateMidwayAreDecodedInTheirFirstLayout)
{
    FixtureFolder folder;

    struct Change
    {
        const char* name;
        int firstChannels, secondChannels;
        double firstRate, secondRate;
        juce::StringArray options;
    };

    const Change changes[] = {
        { "stereo-mono.mp3", 2, 1, 44100.0, 44100.0, { "-c:a", "libmp3lame" } },
        { "mono-stereo.mp3", 1, 2, 44100.0, 44100.0, { "-c:a", "libmp3lame" } },
        { "rate.mp3", 2, 2, 44100.0, 22050.0, { "-c:a", "libmp3lame" } },
        { "stereo-mono.aac", 2, 1, 44100.0, 44100.0, { "-c:a", "aac", "-f", "adts" } },
        { "stereo-mono.ogg", 2, 1, 44100.0, 44100.0, { "-c:a", "libvorbis" } },
        { "mono-stereo-rate.ogg", 1, 2, 44100.0, 22050.0, { "-c:a", "libvorbis" } },
    };

    juce::StringArray arguments { "--json" };

    for (const auto& change : changes)
    {
        const auto file = folder.file (change.name);
        const auto first = folder.file (juce::String ("first-") + change.name);
        const auto second = folder.file (juce::String ("second-") + change.name);
        ASSERT_TRUE (writeEncodedCadence (folder, first, change.firstChannels, change.firstRate, change.options)) << change.name;
        ASSERT_TRUE (writeEncodedCadence (folder, second, change.secondChannels, change.secondRate, change.options)) << change.name;
        ASSERT_TRUE (joinFiles (first, second, file));
        first.deleteFile();
        second.deleteFile();
        arguments.add (file.getFullPathName());
    }

    const auto run = runAnalyser (arguments);
    EXPECT_EQ (run.status, 0) << run.err;
    EXPECT_EQ (run.err, "");

    const auto results = resultsByName (run);
    for (const auto& change : changes)
    {
        ASSERT_EQ (results.count (change.name), 1u) << change.name << "\n"
                                                    << run.err;
        // Both halves are heard: the length of both, at the first half's rate.
        EXPECT_NEAR ((double) results.at (change.name)["durationSeconds"], 4.0, 0.15) << change.name;
    }
}

TEST (AnalyzeHostileFiles, ACrashWhileDecodingOneFileLeavesEveryOtherResultAndRow)
{
    FixtureFolder folder;
    const auto library = folder.file ("library");
    ASSERT_TRUE (library.createDirectory());
    const juce::StringArray good { "a.wav", "b.mp3", "c.flac", "e.aiff", "f.wav", "g.mp3" };

    for (const auto& name : good)
        ASSERT_TRUE (writeCadenceFile (library.getChildFile (name))) << name;

    // Long enough to be caught while it is being decoded.
    const auto victim = library.getChildFile ("d.wav");
    ASSERT_TRUE (writeAudioFile (victim, std::vector<float> ((size_t) (8000 * 1800), 0.0f), 8000.0, 1));

    const auto database = folder.file ("keys.db");
    const auto out = folder.file ("out.jsonl");
    const auto err = folder.file ("err.txt");
    const auto pid = spawnProgram (juce::StringArray { VYR_ANALYZE_PATH, "--json", "--jobs", "2", "--write-tags", "--db", database.getFullPathName(), library.getFullPathName() }, out, err);
    ASSERT_GT (pid, 0);

    EXPECT_TRUE (crashWhileDecoding (pid, victim, 60.0));
    const int status = waitForExit (pid, 120.0);

    ProgramRun run;
    run.out = bytesOf (out);
    run.err = bytesOf (err);
    EXPECT_EQ (status, 1) << run.err;

    const auto results = resultsByName (run);
    EXPECT_EQ (results.size(), (size_t) good.size()) << run.out;
    for (const auto& name : good)
        EXPECT_EQ (results.count (name), 1u) << name;

    EXPECT_NE (errorLineFor (run, victim).find ("cannot be analysed: its decoding crashed (Aborted)"), std::string::npos) << run.err;
    EXPECT_EQ (copiesLeftIn (library), 0);

    const auto exported = runAnalyser ({ "--db", database.getFullPathName(), "--export", "json" });
    ASSERT_EQ (exported.status, 0) << exported.err;
    const auto rows = resultsByName (exported);
    EXPECT_EQ (rows.size(), (size_t) good.size());
    for (const auto& name : good)
        EXPECT_EQ (rows.count (name), 1u) << name;
}

// Playlists and scripts would make FFmpeg open what they name: another file, a pipe that
// never answers, an address. Such files are refused, and nothing they name is opened.
TEST (AnalyzeHostileFiles, PlaylistsAndScriptsAreRefusedWithoutOpeningWhatTheyName)
{
    FixtureFolder folder;
    ListeningSocket server;
    ASSERT_GT (server.getPort(), 0);
    const auto address = "http://127.0.0.1:" + juce::String (server.getPort()) + "/song.mp3";

    const auto real = folder.file ("real.wav");
    ASSERT_TRUE (writeCadenceFile (real));
    const auto pipe = folder.file ("never-written");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);

    struct Playlist
    {
        const char* name;
        juce::String text;
        const char* reason;
    };

    const Playlist playlists[] = {
        { "concat.mp3", "ffconcat version 1.0\nfile '" + real.getFullPathName() + "'\n", "cannot be decoded (not a valid MP3 file but a playlist, and its entries are not opened)" },
        { "hls-file.mp3", hlsPlaylistNaming (real.getFullPathName()), "cannot be decoded (not a valid MP3 file but a playlist, and its entries are not opened)" },
        { "hls-pipe.mp3", hlsPlaylistNaming (pipe.getFullPathName()), "cannot be decoded (not a valid MP3 file but a playlist, and its entries are not opened)" },
        { "hls-address.mp3", hlsPlaylistNaming (address), "cannot be decoded (not a valid MP3 file but a playlist, and its entries are not opened)" },
        { "stream.m3u8", hlsPlaylistNaming (address), "no audio stream: a playlist, and its entries are not opened" },
    };

    juce::StringArray arguments;
    for (const auto& playlist : playlists)
    {
        ASSERT_TRUE (folder.file (playlist.name).replaceWithText (playlist.text));
        arguments.add (folder.file (playlist.name).getFullPathName());
    }

    for (const char* decoder : { "auto", "ffmpeg" })
    {
        RunSettings settings;
        settings.timeoutSeconds = 60.0; // a pipe opened for reading would block for ever
        const auto run = runAnalyser (juce::StringArray { "--decoder", decoder } + arguments, settings);

        EXPECT_EQ (run.status, 1) << decoder << "\n"
                                  << run.err;
        EXPECT_EQ (run.out, "") << decoder;
        EXPECT_EQ (run.errLines().size(), (int) std::size (playlists)) << run.err;

        for (const auto& playlist : playlists)
            EXPECT_EQ (errorLineFor (run, folder.file (playlist.name)), "vyr-key-analyze: " + folder.file (playlist.name).getFullPathName().toStdString() + ": " + playlist.reason);
    }

    // Met in a folder, a playlist is passed over as a file without audio, and still not followed.
    const auto walked = folder.file ("walked");
    ASSERT_TRUE (walked.createDirectory());
    ASSERT_TRUE (walked.getChildFile ("stream.m3u8").replaceWithText (hlsPlaylistNaming (address)));
    ASSERT_TRUE (real.copyFileTo (walked.getChildFile ("real.wav")));

    RunSettings settings;
    settings.timeoutSeconds = 60.0;
    const auto walk = runAnalyser ({ walked.getFullPathName() }, settings);
    EXPECT_EQ (walk.status, 0) << walk.err;
    EXPECT_EQ (walk.outLines().size(), 1);
    EXPECT_EQ (walk.err, "");

    EXPECT_EQ (server.connectionsOffered(), 0);
}

// WAV, AIFF and FLAC without a single frame: the same line whichever decoder reads them.
TEST (AnalyzeHostileFiles, FilesWithoutAFrameHoldNoAudioOnBothDecoders)
{
    FixtureFolder folder;
    juce::StringArray files;

    for (const char* name : { "empty.wav", "empty.aiff", "empty.flac" })
    {
        ASSERT_TRUE (writeAudioFile (folder.file (name), {}, 44100.0, 2)) << name;
        files.add (folder.file (name).getFullPathName());
    }

    // A data chunk that states no bytes, and the file ends there.
    juce::MemoryOutputStream header;
    header.write ("RIFF", 4);
    header.writeInt (36);
    header.write ("WAVEfmt ", 8);
    header.writeInt (16);
    header.writeShort (1);
    header.writeShort (1);
    header.writeInt (22050);
    header.writeInt (44100);
    header.writeShort (2);
    header.writeShort (16);
    header.write ("data", 4);
    header.writeInt (0);
    ASSERT_TRUE (folder.file ("header-only.wav").replaceWithData (header.getData(), header.getDataSize()));
    files.add (folder.file ("header-only.wav").getFullPathName());

    // A data chunk that states 1000 bytes, of which none are there.
    juce::MemoryBlock pastTheEnd (header.getData(), header.getDataSize());
    setLittleEndian32 (pastTheEnd, 40, 1000);
    ASSERT_TRUE (folder.file ("past-the-end.wav").replaceWithData (pastTheEnd.getData(), pastTheEnd.getSize()));
    files.add (folder.file ("past-the-end.wav").getFullPathName());

    for (const char* decoder : { "auto", "juce", "ffmpeg" })
    {
        const auto run = runAnalyser (juce::StringArray { "--json", "--decoder", decoder } + files);
        EXPECT_EQ (run.status, 1) << decoder;
        EXPECT_EQ (run.out, "") << decoder;

        for (const auto& file : files)
            EXPECT_EQ (errorLineFor (run, juce::File (file)), "vyr-key-analyze: " + file.toStdString() + ": holds no audio") << decoder << "\n"
                                                                                                                             << run.err;
    }
}

// ffmpeg writing a WAV to a pipe cannot go back to fill in its sizes and leaves them at
// 0xFFFFFFFF: the samples run to the end of the file.
TEST (AnalyzeHostileFiles, AWavWithUnknownSizesIsReadToTheEndOfTheFile)
{
    FixtureFolder folder;
    const auto file = folder.file ("piped.wav");
    ASSERT_TRUE (writeAudioFile (file, shortCadence(), 22050.0, 2));

    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data));
    const std::string head (static_cast<const char*> (data.getData()), juce::jmin ((size_t) 256, data.getSize()));
    const auto dataChunk = head.find ("data", 12);
    ASSERT_NE (dataChunk, std::string::npos);
    setLittleEndian32 (data, 4, 0xffffffffu);
    setLittleEndian32 (data, dataChunk + 4, 0xffffffffu);
    ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));

    for (const char* decoder : { "auto", "juce", "ffmpeg" })
    {
        const auto run = runAnalyser ({ "--json", "--decoder", decoder, file.getFullPathName() });
        ASSERT_EQ (run.status, 0) << decoder << ": " << run.err;
        EXPECT_NEAR ((double) parseJson (run.outLines()[0])["durationSeconds"], 2.0, 1.0e-6) << decoder;
    }
}

// An Ogg file cut short ends without the page that closes its stream: refused like a cut
// FLAC, never analysed or tagged as if it were whole.
TEST (AnalyzeHostileFiles, AnOggCutShortIsRefusedAndLeftUntouched)
{
    FixtureFolder folder;
    std::map<juce::String, juce::MemoryBlock> whole;

    for (const auto& [name, codec] : { std::pair<const char*, const char*> { "song.ogg", "libvorbis" }, { "song.opus", "libopus" } })
    {
        const auto file = folder.file (name);
        ASSERT_TRUE (writeEncodedCadence (folder, file, 2, 48000.0, { "-c:a", codec }, 8.0)) << name;
        ASSERT_TRUE (file.loadFileAsData (whole[name]));
    }

    // Two whole streams one after the other: a valid file, each part ending as it should.
    const auto chained = folder.file ("chained.ogg");
    ASSERT_TRUE (joinFiles (folder.file ("song.ogg"), folder.file ("song.ogg"), chained));

    juce::StringArray cutFiles;
    for (const auto& [name, data] : whole)
    {
        // Inside a page, and exactly before the last page (the page boundary is the last "OggS").
        const auto* bytes = static_cast<const char*> (data.getData());
        size_t lastPage = data.getSize() - 4;
        while (lastPage > 0 && std::memcmp (bytes + lastPage, "OggS", 4) != 0)
            --lastPage;
        ASSERT_GT (lastPage, 0u);

        for (const auto& [prefix, size] : { std::pair<const char*, size_t> { "half-", data.getSize() / 2 }, { "page-", lastPage } })
        {
            const auto cut = folder.file (prefix + name);
            ASSERT_TRUE (cut.replaceWithData (data.getData(), size));
            cutFiles.add (cut.getFullPathName());
        }
    }

    for (const char* decoder : { "auto", "juce", "ffmpeg" })
    {
        juce::StringArray arguments { "--json", "--decoder", decoder, "--write-tags", folder.file ("song.ogg").getFullPathName(), chained.getFullPathName() };
        // JUCE reads Ogg Vorbis only.
        for (const auto& cut : cutFiles)
            if (juce::String (decoder) != "juce" || cut.endsWith (".ogg"))
                arguments.add (cut);

        const auto run = runAnalyser (arguments);
        EXPECT_EQ (run.status, 1) << decoder;
        const auto results = resultsByName (run);
        EXPECT_EQ (results.count ("song.ogg"), 1u) << decoder << "\n"
                                                   << run.err;
        EXPECT_EQ (results.count ("chained.ogg"), 1u) << decoder << "\n"
                                                      << run.err;
        EXPECT_EQ (results.size(), 2u) << decoder;

        for (int i = 4; i < arguments.size(); ++i)
        {
            const juce::File cut (arguments[i]);
            if (! cutFiles.contains (arguments[i]))
                continue;

            const auto line = errorLineFor (run, cut);
            EXPECT_EQ (line.rfind ("vyr-key-analyze: " + cut.getFullPathName().toStdString() + ": truncated (the Ogg stream ", 0), 0u) << decoder << ": " << line;
            EXPECT_NE (line.find (" without its last page)"), std::string::npos) << line;

            juce::MemoryBlock now;
            ASSERT_TRUE (cut.loadFileAsData (now));
            const auto& original = whole[cut.getFileName().fromFirstOccurrenceOf ("-", false, false)];
            EXPECT_EQ (std::memcmp (now.getData(), original.getData(), now.getSize()), 0) << cut.getFileName() << " was changed";
        }
    }
}

// Under a limit on its address space the analyser fails a file it has no room for with "not
// enough memory", and never aborts or crashes: at every limit from where it can start at all.
TEST (AnalyzeHostileFiles, AnAddressSpaceLimitFailsFilesNeverTheRun)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than any limit here leaves";
#endif
    FixtureFolder folder;
    juce::StringArray files;

    for (const char* name : { "a.wav", "b.flac", "c.mp3" })
    {
        ASSERT_TRUE (writeCadenceFile (folder.file (name))) << name;
        files.add (folder.file (name).getFullPathName());
    }

    // Many channels at a high rate ask for large buffers.
    ASSERT_TRUE (writeAudioFile (folder.file ("wide.wav"), std::vector<float> (96000, 0.25f), 192000.0, 64));
    files.add (folder.file ("wide.wav").getFullPathName());

    const auto limited = [&] (int megabytes, const juce::StringArray& arguments)
    {
        return runProgram (juce::StringArray { "prlimit", "--as=" + juce::String ((juce::int64) megabytes << 20), VYR_ANALYZE_PATH } + arguments);
    };
    const auto started = [&] (int megabytes)
    { return limited (megabytes, juce::StringArray { "--jobs", "2" } + files); };

    // From the smallest limit the program starts under to one where every file fits.
    int megabytes = 8;
    while (megabytes < 65536 && limited (megabytes, { "--help" }).status != 0)
        megabytes += 8;

    int analysedEverything = 0;
    for (; megabytes < 65536 && analysedEverything < 3; megabytes += 8)
    {
        const auto run = started (megabytes);
        ASSERT_GE (run.status, 0) << "ended by a signal under " << megabytes << " MB\n"
                                  << run.err;

        for (const auto& line : run.errLines())
        {
            const bool memory = line.endsWith (": not enough memory to analyse it");
            EXPECT_TRUE (memory || line.contains ("worker threads could be started")) << megabytes << " MB: " << line;
        }

        analysedEverything += run.status == 0 ? 1 : 0;
    }

    EXPECT_EQ (analysedEverything, 3);
}

juce::uint32 bigEndian32 (const unsigned char* bytes)
{
    return (juce::uint32) bytes[0] << 24 | (juce::uint32) bytes[1] << 16 | (juce::uint32) bytes[2] << 8 | bytes[3];
}

// Sets the highest byte of one sample size in the second track fragment run ("trun") of a
// fragmented MP4: a sample of gigabytes. False when the file has no such entry.
bool claimHugeSample (juce::MemoryBlock& data)
{
    auto* bytes = static_cast<unsigned char*> (data.getData());
    const std::string text (reinterpret_cast<const char*> (bytes), data.getSize());
    const auto first = text.find ("trun");
    const auto run = first == std::string::npos ? first : text.find ("trun", first + 4);

    if (run == std::string::npos || run + 16 > data.getSize())
        return false;

    const auto flags = bigEndian32 (bytes + run + 4);
    const auto count = bigEndian32 (bytes + run + 8);
    size_t entries = run + 12 + ((flags & 0x1u) != 0 ? 4 : 0) + ((flags & 0x4u) != 0 ? 4 : 0);
    size_t entryBytes = 0;
    for (const juce::uint32 field : { 0x100u, 0x200u, 0x400u, 0x800u })
        entryBytes += (flags & field) != 0 ? 4 : 0;
    const size_t sizeField = (flags & 0x100u) != 0 ? 4 : 0;
    constexpr size_t entry = 5;

    if ((flags & 0x200u) == 0 || count <= entry || entries + (entry + 1) * entryBytes > data.getSize())
        return false;

    entries += entry * entryBytes + sizeField;
    bytes[entries] = 0xe5;
    return true;
}

// A damaged M4A that asks FFmpeg for a sample of gigabytes is damaged, not a read error.
TEST (AnalyzeHostileFiles, AnM4aAskingForAHugeSampleIsReportedAsDamaged)
{
    FixtureFolder folder;
    const auto file = folder.file ("huge-sample.m4a");
    ASSERT_TRUE (writeEncodedCadence (folder, file, 2, 44100.0, { "-c:a", "aac", "-movflags", "frag_keyframe+empty_moov", "-frag_duration", "500000" }, 3.0));

    juce::MemoryBlock data;
    ASSERT_TRUE (file.loadFileAsData (data));
    ASSERT_TRUE (claimHugeSample (data));
    ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));

    const auto run = runAnalyser ({ file.getFullPathName() });
    EXPECT_EQ (run.status, 1);
    EXPECT_EQ (run.err, "vyr-key-analyze: " + file.getFullPathName().toStdString() + ": cannot be decoded (damaged: it asks for more memory than any audio file needs)\n");
}

// JUCE's FLAC reader widens samples with a left shift of negative values, which the language
// leaves undefined; GCC, which builds the analyser on every platform, defines it as the two's
// complement result. The reader must give exactly the samples FFmpeg's decoder gives, down to
// the most negative value of each width.
TEST (AnalyzeHostileFiles, JuceReadsNegativeFlacSamplesExactlyAsFfmpegDoes)
{
    FixtureFolder folder;
    std::vector<float> ramp;
    for (int i = 0; i < 48000; ++i)
        ramp.push_back (-1.0f + 2.0f * (float) (i % 4800) / 4800.0f);

    for (const int bits : { 16, 24 })
    {
        const auto file = folder.file ("ramp-" + juce::String (bits) + ".flac");
        ASSERT_TRUE (writeAudioFile (file, ramp, 48000.0, 2, bits));

        AudioFileDecoder juceDecoder (DecoderChoice::juce), ffmpegDecoder (DecoderChoice::ffmpeg);
        ASSERT_EQ (juceDecoder.open (file.getFullPathName().toStdString()), OpenResult::opened) << juceDecoder.getError();
        ASSERT_EQ (ffmpegDecoder.open (file.getFullPathName().toStdString()), OpenResult::opened) << ffmpegDecoder.getError();
        ASSERT_STREQ (juceDecoder.getDecoderName(), "juce");
        ASSERT_STREQ (ffmpegDecoder.getDecoderName(), "ffmpeg");

        std::vector<float> fromJuce, fromFfmpeg;
        for (auto [decoder, samples] : { std::pair { &juceDecoder, &fromJuce }, std::pair { &ffmpegDecoder, &fromFfmpeg } })
        {
            juce::AudioBuffer<float> chunk;
            for (int frames; (frames = decoder->readNext (chunk, 4096)) > 0;)
                for (int c = 0; c < chunk.getNumChannels(); ++c)
                    samples->insert (samples->end(), chunk.getReadPointer (c), chunk.getReadPointer (c) + frames);
        }

        ASSERT_EQ (fromJuce.size(), ramp.size() * 2) << bits;
        ASSERT_EQ (fromJuce.size(), fromFfmpeg.size()) << bits;
        EXPECT_EQ (*std::min_element (fromJuce.begin(), fromJuce.end()), -1.0f) << bits;
        EXPECT_TRUE (fromJuce == fromFfmpeg) << bits << "-bit samples differ";
    }
}
