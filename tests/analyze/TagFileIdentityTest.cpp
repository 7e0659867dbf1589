#include "RewriteCopies.h"
#include "TagFixtures.h"
#include "analyzer/tags/KeyTagging.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>

// What a file is besides its tags: the tag types it already has, its chunks, its other names,
// owner and attributes, all kept by tagging or the file left alone with a clear line.
namespace
{
TagOutcome tag (const juce::File& file)
{
    TagRequest request;
    request.key = 21;
    request.bpm = 128.0f;
    return tagFile (file.getFullPathName().toStdString(), request, sameAudioByFfmpeg);
}

juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

bool contains (const juce::MemoryBlock& file, const juce::MemoryBlock& piece)
{
    const auto* begin = static_cast<const char*> (file.getData());
    const auto* pieceBegin = static_cast<const char*> (piece.getData());
    return std::search (begin, begin + file.getSize(), pieceBegin, pieceBegin + piece.getSize()) != begin + file.getSize();
}

// A whole ID3v1.1 tag: title, artist, album, year, comment, track 7, genre 17.
juce::MemoryBlock id3v1Tag()
{
    juce::MemoryBlock tag (128, true);
    auto* bytes = static_cast<char*> (tag.getData());
    const auto put = [bytes] (int at, const char* field)
    { std::memcpy (bytes + at, field, std::strlen (field)); };
    put (0, "TAG");
    put (3, "Version one title");
    put (33, "Version one artist");
    put (63, "Version one album");
    put (93, "1999");
    put (97, "A comment");
    bytes[126] = 7;
    bytes[127] = 17;
    return tag;
}

// The bytes of the first chunk of a RIFF file with the given name, header included.
juce::MemoryBlock chunkOf (const juce::MemoryBlock& file, const char* name)
{
    const auto* bytes = static_cast<const std::uint8_t*> (file.getData());

    for (size_t at = 12; at + 8 <= file.getSize();)
    {
        const auto length = (size_t) (bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | (std::uint32_t) bytes[at + 7] << 24);

        if (std::memcmp (bytes + at, name, 4) == 0)
            return juce::MemoryBlock (bytes + at, std::min (8 + length, file.getSize() - at));

        at += 8 + length + (length & 1);
    }

    return {};
}

// The audio stream's tags as the ffmpeg command reads them, "NAME=value" with names in upper
// case: mutagen reads only the first stream of an Ogg file.
juce::StringArray audioStreamTags (const juce::File& file)
{
    const auto run = runProgram ({ "ffprobe", "-v", "error", "-select_streams", "a", "-show_entries", "stream_tags", "-of", "json", file.getFullPathName() });
    const auto parsed = juce::JSON::parse (juce::String (run.out));
    juce::StringArray lines;

    if (auto* tags = parsed["streams"][0]["tags"].getDynamicObject())
        for (const auto& tag : tags->getProperties())
            lines.add (tag.name.toString().toUpperCase() + "=" + tag.value.toString());

    lines.sort (false);
    return lines;
}

struct Fixtures
{
    FixtureFolder folder;
    juce::File wav = folder.file ("source.wav");

    Fixtures() { EXPECT_TRUE (writeCadenceWav (wav, 21, 3.0)); }

    juce::File encoded (const juce::String& name)
    {
        const auto file = folder.file (name);
        EXPECT_TRUE (encodeFixture (wav, file));
        return file;
    }
};
} // namespace

TEST (TagFileIdentity, Id3v1OnlyMp3GetsAnId3v23TagAndKeepsItsTail)
{
    Fixtures fixtures;
    const auto mp3 = fixtures.encoded ("v1only.mp3");
    ASSERT_TRUE (mp3.appendData (id3v1Tag().getData(), 128));
    const auto audio = decodedAudioHash (mp3);

    const auto outcome = tag (mp3);
    ASSERT_EQ (outcome.status, TagStatus::written) << outcome.message;

    const auto after = fileBytes (mp3);
    EXPECT_TRUE (juce::MemoryBlock (static_cast<const char*> (after.getData()) + after.getSize() - 128, 128) == id3v1Tag());
    const auto dump = dumpTags (mp3);
    EXPECT_EQ ((int) dump["id3Version"], 3);
    EXPECT_EQ (fieldValues (dump, "TKEY"), juce::StringArray ("Am"));
    // Players read the new tag first: it starts with the file's own title and artist.
    EXPECT_EQ (fieldValues (dump, "TIT2"), juce::StringArray ("Version one title"));
    EXPECT_EQ (fieldValues (dump, "TPE1"), juce::StringArray ("Version one artist"));
    EXPECT_EQ (decodedAudioHash (mp3), audio);
}

TEST (TagFileIdentity, WavKeepsItsInfoChunkAndItsId3ChunkName)
{
    Fixtures fixtures;
    const auto info = fixtures.folder.file ("info.wav");
    ASSERT_EQ (runProgram ({ "ffmpeg", "-v", "error", "-i", fixtures.wav.getFullPathName(), "-metadata", "title=Info title", "-metadata", "artist=Info artist", "-c", "copy", info.getFullPathName() })
                   .status,
               0);
    const auto infoChunk = chunkOf (fileBytes (info), "LIST");
    ASSERT_GT (infoChunk.getSize(), 8u);
    const auto audio = decodedAudioHash (info);

    auto outcome = tag (info);
    ASSERT_EQ (outcome.status, TagStatus::written) << outcome.message;
    EXPECT_TRUE (contains (fileBytes (info), infoChunk));
    EXPECT_EQ (fieldValues (dumpTags (info), "TIT2"), juce::StringArray ("Info title"));
    EXPECT_EQ (fieldValues (dumpTags (info), "TKEY"), juce::StringArray ("Am"));
    EXPECT_EQ (decodedAudioHash (info), audio);

    // The tag writer of the test names its chunk "id3 ", as several programs do.
    const auto lower = fixtures.folder.file ("lower.wav");
    ASSERT_TRUE (fixtures.wav.copyFileTo (lower));
    ASSERT_TRUE (prepareTags (lower));
    ASSERT_GT (chunkOf (fileBytes (lower), "id3 ").getSize(), 8u);

    outcome = tag (lower);
    ASSERT_EQ (outcome.status, TagStatus::written) << outcome.message;
    EXPECT_GT (chunkOf (fileBytes (lower), "id3 ").getSize(), 8u);
    EXPECT_EQ (chunkOf (fileBytes (lower), "ID3 ").getSize(), 0u);
    EXPECT_EQ (fieldValues (dumpTags (lower), "TKEY"), juce::StringArray ("Am"));
}

juce::String streamHash (const juce::File& file, const char* stream)
{
    return juce::String (runProgram ({ "ffmpeg", "-v", "error", "-i", file.getFullPathName(), "-map", stream, "-f", "md5", "-" }).out);
}

// What the ffmpeg command makes of an MP3 with a cover: the tag library opens no such file, so
// the Vorbis stream's header pages are rewritten on their own; spread over many pages first,
// so that the stream's later pages must be renumbered.
TEST (TagFileIdentity, OggWithACoverVideoStreamGetsItsVorbisCommentsTagged)
{
    Fixtures fixtures;
    const auto made = fixtures.folder.file ("cover.ogg");
    ASSERT_EQ (runProgram ({ "ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=c=red:s=32x32:d=1", "-i", fixtures.wav.getFullPathName(), "-map", "0:v", "-map", "1:a", "-c:a", "libvorbis", "-c:v", "libtheora", "-metadata", "title=Cover song", "-metadata", "artist=Cover artist", "-shortest", made.getFullPathName() })
                   .status,
               0);
    const auto split = fixtures.folder.file ("split.ogg");
    ASSERT_EQ (runProgram ({ debianPython, VYR_DAMAGED_TAGS_SCRIPT, "ogg-split-headers", made.getFullPathName(), split.getFullPathName() }).status, 0);

    for (const auto& ogg : { made, split })
    {
        SCOPED_TRACE (ogg.getFileName());
        ASSERT_TRUE (whyNotTaggable (ogg.getFullPathName().toStdString()).empty());
        const auto before = audioStreamTags (ogg);
        const auto audio = decodedAudioHash (ogg);
        const auto video = streamHash (ogg, "0:v");
        ASSERT_TRUE (video.isNotEmpty());
        ASSERT_TRUE (before.contains ("TITLE=Cover song")) << before.joinIntoString (", ");

        const auto outcome = tag (ogg);
        ASSERT_EQ (outcome.status, TagStatus::written) << outcome.message;

        auto expected = before;
        expected.addArray ({ "INITIALKEY=Am", "BPM=128" });
        expected.sort (false);
        EXPECT_EQ (audioStreamTags (ogg), expected);
        EXPECT_EQ (decodedAudioHash (ogg), audio);
        EXPECT_EQ (streamHash (ogg, "0:v"), video);
        EXPECT_EQ (readKeyTempoTags (ogg.getFullPathName().toStdString()).tags.tempo, "128");

        // Every page's checksum and sequence number is right: the reader warns of neither.
        const auto check = runProgram ({ "ffmpeg", "-v", "warning", "-i", ogg.getFullPathName(), "-map", "0:a", "-f", "null", "-" });
        EXPECT_EQ (check.err.find ("mismatch"), std::string::npos) << check.err;
        EXPECT_EQ (check.err.find ("sequence"), std::string::npos) << check.err;

        // Tagged again with the same values, it is left alone.
        const auto modified = ogg.getLastModificationTime();
        EXPECT_EQ (tag (ogg).status, TagStatus::alreadyTagged);
        EXPECT_EQ (ogg.getLastModificationTime(), modified);
    }
}

TEST (TagFileIdentity, ExtendedAttributesAndAccessListSurvive)
{
    Fixtures fixtures;
    const auto flac = fixtures.encoded ("marked.flac");
    const auto path = flac.getFullPathName().toStdString();
    const char marker[] = "cue 1 at 12.5 s";

    if (setxattr (path.c_str(), "user.dj.marker", marker, sizeof (marker), 0) != 0)
        GTEST_SKIP() << "the fixture folder's file system keeps no user attributes";

    // Owner rw, user 4242 r, group r, mask r, others r: an access list as setfacl writes it.
    const std::uint8_t acl[] = { 2, 0, 0, 0, 1, 0, 6, 0, 0xff, 0xff, 0xff, 0xff, 2, 0, 4, 0, 0x92, 0x10, 0, 0, 4, 0, 4, 0, 0xff, 0xff, 0xff, 0xff, 0x10, 0, 4, 0, 0xff, 0xff, 0xff, 0xff, 0x20, 0, 4, 0, 0xff, 0xff, 0xff, 0xff };
    const bool withAcl = setxattr (path.c_str(), "system.posix_acl_access", acl, sizeof (acl), 0) == 0;

    const auto outcome = tag (flac);
    ASSERT_EQ (outcome.status, TagStatus::written) << outcome.message;

    char value[64] = {};
    EXPECT_EQ (getxattr (path.c_str(), "user.dj.marker", value, sizeof (value)), (ssize_t) sizeof (marker));
    EXPECT_STREQ (value, marker);

    if (withAcl)
    {
        std::uint8_t kept[64] = {};
        ASSERT_EQ (getxattr (path.c_str(), "system.posix_acl_access", kept, sizeof (kept)), (ssize_t) sizeof (acl));
        EXPECT_EQ (std::memcmp (kept, acl, sizeof (acl)), 0);
    }
}

// A copy renamed over a linked file would leave its other names on the old file: refused, and
// predicted so for a dry run.
TEST (TagFileIdentity, HardLinkedFileIsLeftAloneWithTheReason)
{
    Fixtures fixtures;
    const auto flac = fixtures.encoded ("linked.flac");
    const auto other = fixtures.folder.file ("other name.flac");
    ASSERT_EQ (link (flac.getFullPathName().toRawUTF8(), other.getFullPathName().toRawUTF8()), 0);
    const auto before = fileBytes (flac);

    const auto outcome = tag (flac);
    EXPECT_EQ (outcome.status, TagStatus::failed);
    EXPECT_EQ (outcome.message, "not tagged: the file has 2 hard links, which a tagged copy would separate");
    EXPECT_EQ ("not tagged: " + whyNotTaggable (flac.getFullPathName().toStdString()), outcome.message);

    TagRequest dryRun;
    dryRun.key = 21;
    dryRun.dryRun = true;
    const auto predicted = tagFile (flac.getFullPathName().toStdString(), dryRun, sameAudioByFfmpeg);
    EXPECT_EQ (predicted.status, TagStatus::failed);
    EXPECT_EQ (predicted.message, outcome.message);

    EXPECT_TRUE (fileBytes (flac) == before);
    EXPECT_TRUE (fileBytes (other) == before);
    EXPECT_EQ (copiesLeftIn (fixtures.folder.path()), 0);
}

// Only the superuser can give the copy another user's ownership; anyone else is told why.
TEST (TagFileIdentity, AnotherUsersFileKeepsItsOwnerOrIsLeftAlone)
{
    Fixtures fixtures;
    const auto flac = fixtures.encoded ("shared.flac");
    const auto path = flac.getFullPathName().toStdString();

    if (geteuid() != 0)
    {
        EXPECT_TRUE (whyNotTaggable (path).empty()) << "our own file";
        GTEST_SKIP() << "only the superuser can make a file of another user's";
    }

    ASSERT_EQ (chown (path.c_str(), 4242, 4343), 0);
    ASSERT_EQ (chmod (path.c_str(), 0664), 0);
    const auto outcome = tag (flac);
    ASSERT_EQ (outcome.status, TagStatus::written) << outcome.message;

    struct stat status
    {
    };
    ASSERT_EQ (stat (path.c_str(), &status), 0);
    EXPECT_EQ (status.st_uid, 4242u);
    EXPECT_EQ (status.st_gid, 4343u);
    EXPECT_EQ (status.st_mode & 07777, 0664u);
}
