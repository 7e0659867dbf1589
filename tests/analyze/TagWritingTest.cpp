/*
 * Checks the text made for a key and a tempo, then the writing of both into real audio files. For
 * each container a synthetic cadence is encoded, given other tags where the case asks for them,
 * dumped, tagged by tagFile and dumped again, so that the two states can be compared by a reader
 * and a decoder independent of the tagger. The other tests cover a dry run, refused input and keys
 * already in a file. Every file lives in the test's own FixtureFolder.
 */
#include "TagFixtures.h"
#include "analyzer/tags/KeyTagText.h"
#include "analyzer/tags/KeyTagging.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST (KeyTagText, EveryKeyInBothNotations)
{
    const struct
    {
        // 0 to 11 are the major keys upward from C, 12 to 23 the minor keys in the same order, and
        // -1 is no key. So 21 is 12 + 9, A minor.
        int key;
        const char* standard;
        const char* camelot;
    } cases[] = {
        { 0, "C", "8B" },
        { 1, "Db", "3B" },
        { 6, "F#", "2B" },
        { 10, "Bb", "6B" },
        { 12, "Cm", "5A" },
        { 13, "C#m", "12A" },
        { 15, "Ebm", "2A" },
        { 18, "F#m", "11A" },
        { 20, "G#m", "1A" },
        { 21, "Am", "8A" },
        { 22, "Bbm", "3A" },
        { -1, "", "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (keyTagText (c.key, TagNotation::standard), c.standard) << c.key;
        EXPECT_EQ (keyTagText (c.key, TagNotation::camelot), c.camelot) << c.key;
    }

    // The ID3 standard allows at most three characters and never writes "o" for off-key.
    for (int key = 0; key < 24; ++key)
    {
        // A minor key on a black note, such as "F#m", already uses all three characters.
        const auto text = keyTagText (key, TagNotation::standard);
        EXPECT_TRUE (! text.empty() && text.size() <= 3 && text.find ('o') == std::string::npos) << text;
    }
}

TEST (KeyTagText, TempoIsAWholeNumberOrNothing)
{
    // The value is rounded, not cut off: 127.6 gives 128, while 90.4 gives 90.
    EXPECT_EQ (tempoTagText (127.6f), "128");
    EXPECT_EQ (tempoTagText (90.4f), "90");
    EXPECT_EQ (tempoTagText (0.0f), "");
    EXPECT_EQ (tempoTagText (-5.0f), "");
    // NaN and infinity have no whole number to convert to, so they must end as empty text just
    // like zero and negative tempos.
    EXPECT_EQ (tempoTagText (std::nanf ("")), "");
    EXPECT_EQ (tempoTagText (INFINITY), "");
}

struct ContainerCase
{
    // Also the file's name in the shared folder, so it must be unique; its extension chooses the
    // encoder in encodeFixture.
    const char* name;
    const char* codec; // for ffmpeg, or empty
    bool prepared; // title, artist and cover added before tagging
    // Extra arguments for the tag script, used only when prepared is true.
    juce::StringArray prepareArguments;
    int key;
    TagNotation notation;
    // 0 stands for no tempo; the test then expects the tempo field to be absent, not empty.
    float bpm;
    // Spelled as dumpTags reports it. Vorbis names must be in upper case here, because otherFields
    // raises names to upper case before it leaves any out.
    const char* keyField;
    const char* tempoField;
    int id3Version; // expected after tagging; 0 where the container has no ID3v2
};

// The MP3 and AIFF rows prepared with a given ID3 version expect to keep it, and the two bare
// files expect version 3. The rows mix notations, sharps, flats and a missing tempo, so each
// container is tried with different text.
const ContainerCase containerCases[] = {
    { "v23.mp3", "", true, { "--id3", "3" }, 22, TagNotation::standard, 127.6f, "TKEY", "TBPM", 3 },
    { "v24.mp3", "", true, { "--id3", "4" }, 18, TagNotation::standard, 90.0f, "TKEY", "TBPM", 4 },
    { "v1.mp3", "", true, { "--id3", "3", "--id3v1" }, 6, TagNotation::camelot, 128.0f, "TKEY", "TBPM", 3 },
    { "bare.mp3", "", false, {}, 21, TagNotation::standard, 0.0f, "TKEY", "TBPM", 3 },
    { "tagged.wav", "", true, {}, 15, TagNotation::standard, 100.0f, "TKEY", "TBPM", 3 },
    { "bare.wav", "", false, {}, 1, TagNotation::standard, 100.0f, "TKEY", "TBPM", 3 },
    { "tagged.aiff", "", true, { "--id3", "4" }, 13, TagNotation::standard, 174.0f, "TKEY", "TBPM", 4 },
    { "tagged.flac", "", true, {}, 20, TagNotation::standard, 120.0f, "INITIALKEY", "BPM", 0 },
    { "tagged.ogg", "", true, {}, 10, TagNotation::camelot, 140.0f, "INITIALKEY", "BPM", 0 },
    { "tagged.opus", "", true, {}, 12, TagNotation::standard, 0.0f, "INITIALKEY", "BPM", 0 },
    { "aac.m4a", "aac", true, {}, 0, TagNotation::standard, 126.0f, "----:com.apple.iTunes:initialkey", "tmpo", 0 },
    { "alac.m4a", "alac", true, {}, 21, TagNotation::camelot, 98.0f, "----:com.apple.iTunes:initialkey", "tmpo", 0 },
};

// Turns a missing version into 0, the value the rows use for containers without ID3v2.
int id3VersionOf (const juce::var& dump)
{
    return dump["id3Version"].isVoid() ? 0 : (int) dump["id3Version"];
}

// Names only, since tagging may change a file's size. They are sorted because the order of a
// folder search is not fixed, and two listings must compare equal when nothing was added or
// removed.
juce::StringArray folderContents (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : folder.findChildFiles (juce::File::findFiles, false, "*"))
        names.add (entry.getFileName());
    names.sort (false);
    return names;
}
} // namespace

// Every container the tags go into, made by the usual encoders, tagged through the checked
// copy and read back by an independent reader.
TEST (TagWriting, EveryContainerGetsExactlyItsKeyAndTempoFields)
{
    FixtureFolder folder;
    const auto wav = folder.file ("source.wav");
    // One recording in key 21 serves all rows, although most rows ask for another key: what is
    // written comes from the request, not from the sound.
    ASSERT_TRUE (writeCadenceWav (wav, 21, 4.0));

    for (const auto& c : containerCases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.file (c.name);
        ASSERT_TRUE (encodeFixture (wav, file, c.codec));
        if (c.prepared)
        {
            ASSERT_TRUE (prepareTags (file, c.prepareArguments));
        }

        // Taken after prepareTags, so the title, artist and cover belong to the state that must
        // survive.
        const auto before = dumpTags (file);
        const auto audioBefore = decodedAudioHash (file);
        // A failed dump or decode gives an empty result. Without these two checks, a failure
        // before and after tagging would compare as equal and hide a loss.
        ASSERT_TRUE (before.isObject());
        ASSERT_TRUE (audioBefore.isNotEmpty());
        const auto contentsBefore = folderContents (file.getParentDirectory());

        TagRequest request;
        request.key = c.key;
        request.bpm = c.bpm;
        request.notation = c.notation;
        const auto outcome = tagFile (file.getFullPathName().toStdString(), request, sameAudioByFfmpeg);
        ASSERT_EQ (outcome.status, TagStatus::written) << outcome.message;

        const auto after = dumpTags (file);
        const auto keyText = keyTagText (c.key, c.notation);
        // The expected array holds one string, so a second copy of the field fails as well as a
        // wrong value. The first row expects TKEY "Bbm" and TBPM "128".
        EXPECT_EQ (fieldValues (after, c.keyField), juce::StringArray (keyText.c_str()));
        EXPECT_EQ (fieldValues (after, c.tempoField), c.bpm > 0.0f ? juce::StringArray (tempoTagText (c.bpm).c_str()) : juce::StringArray());

        // Nothing else changes: other fields, pictures, ID3v1, the audio; no copy is left.
        EXPECT_EQ (otherFields (after, { c.keyField, c.tempoField }), otherFields (before, {}));
        // Comparing the JSON text covers the number of pictures, their hashes and their order in
        // one step.
        EXPECT_EQ (juce::JSON::toString (after["pictures"]), juce::JSON::toString (before["pictures"]));
        EXPECT_EQ ((bool) after["id3v1"], (bool) before["id3v1"]);
        EXPECT_EQ (id3VersionOf (after), c.id3Version);
        EXPECT_EQ (decodedAudioHash (file), audioBefore);
        EXPECT_EQ (folderContents (file.getParentDirectory()), contentsBefore);

        // The survivors checked above include the title, the artist and the cover.
        if (c.prepared)
        {
            // Guards the comparisons above: had the preparation added nothing, they would hold
            // without proving that anything was kept.
            EXPECT_GE (otherFields (before, {}).size(), 2);
            EXPECT_EQ (before["pictures"].size(), 1);
        }

        // Tagging again with the same values leaves the file alone.
        const auto modified = file.getLastModificationTime();
        // The status alone would not show a needless rewrite, so the modification time is compared
        // too.
        EXPECT_EQ (tagFile (file.getFullPathName().toStdString(), request, sameAudioByFfmpeg).status, TagStatus::alreadyTagged);
        EXPECT_EQ (file.getLastModificationTime(), modified);
    }
}

TEST (TagWriting, DryRunChangesNothingAndNamesTheFields)
{
    FixtureFolder folder;
    const auto wav = folder.file ("source.wav");
    const auto flac = folder.file ("song.flac");
    ASSERT_TRUE (writeCadenceWav (wav, 21, 3.0));
    ASSERT_TRUE (encodeFixture (wav, flac));
    // The whole file is kept as bytes, because a comparison of tags alone would miss a rewrite
    // that leaves the tags equal.
    juce::MemoryBlock before;
    flac.loadFileAsData (before);

    TagRequest request;
    request.key = 21;
    request.bpm = 124.0f;
    request.dryRun = true;
    const auto outcome = tagFile (flac.getFullPathName().toStdString(), request, sameAudioByFfmpeg);

    EXPECT_EQ (outcome.status, TagStatus::wouldWrite);
    // The message names the container's own fields, and "Am" shows that a request without a
    // notation uses the standard one.
    EXPECT_EQ (outcome.message, "would write INITIALKEY=Am BPM=124");
    juce::MemoryBlock after;
    flac.loadFileAsData (after);
    EXPECT_TRUE (after == before);
}

TEST (TagWriting, FilesWithoutTagSupportOrKeyAreRefused)
{
    FixtureFolder folder;
    const auto wav = folder.file ("source.wav");
    ASSERT_TRUE (writeCadenceWav (wav, 0, 1.0));
    const auto raw = folder.file ("song.raw");
    // The bytes are those of a valid WAV and only the extension differs, so the refusal cannot
    // come from damaged audio.
    ASSERT_TRUE (wav.copyFileTo (raw));

    TagRequest request;
    request.key = 0;
    EXPECT_EQ (tagFile (raw.getFullPathName().toStdString(), request, sameAudioByFfmpeg).status, TagStatus::failed);

    request.key = -1;
    // Having no key is a status of its own, apart from failure, even though WAV can be tagged.
    EXPECT_EQ (tagFile (wav.getFullPathName().toStdString(), request, sameAudioByFfmpeg).status, TagStatus::nothingToWrite);
    EXPECT_TRUE (fieldValues (dumpTags (wav), "TKEY").isEmpty());
}

// --skip-tagged must see keys that other programs wrote, in each container's own field (a
// Vorbis comment name in lower case too).
TEST (TagWriting, KeysWrittenByOtherProgramsAreSeen)
{
    FixtureFolder folder;
    const auto wav = folder.file ("source.wav");
    ASSERT_TRUE (writeCadenceWav (wav, 0, 1.0));

    for (const char* name : { "other.mp3", "other.aiff", "other.flac", "other.opus", "other.m4a" })
    {
        SCOPED_TRACE (name);
        const auto file = folder.file (name);
        ASSERT_TRUE (encodeFixture (wav, file));
        ASSERT_TRUE (prepareTags (file));
        // A title, an artist and a cover must not be taken for a key.
        EXPECT_FALSE (hasKeyTag (file.getFullPathName().toStdString()));

        ASSERT_TRUE (prepareTags (file, { "--key", "11B" }));
        EXPECT_TRUE (hasKeyTag (file.getFullPathName().toStdString()));
        // The key comes back as it was stored, in Camelot form, without being turned into the
        // standard notation.
        EXPECT_EQ (readKeyTempoTags (file.getFullPathName().toStdString()).tags.key, "11B");
    }
}
