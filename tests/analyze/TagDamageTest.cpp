/*
 * Makes damaged copies of encoded audio in five formats and tags each one, accepting either of two
 * results. A helper script does the damage and reports, as hex strings, the byte pieces that must
 * survive; these are looked up in the file before and after tagFile. The returned status picks the
 * checks: a written file must still hold the pieces, while a refused one must equal its earlier
 * bytes. The forecast of whyNotTaggable is held against what tagging then does.
 */
#include "RewriteCopies.h"
#include "TagFixtures.h"
#include "analyzer/tags/KeyTagging.h"

#include <gtest/gtest.h>

// Tags that tag libraries cannot parse, made byte by byte by damaged_tags.py: a file is either
// written with every piece of its tags intact, or left byte-identical and reported.
namespace
{
const char* const damagedMessage = "not tagged: its tags are damaged; nothing was changed";

// Runs the script on the clean source and returns the hex pieces it prints as a JSON array. A
// failed run, or output that is no array, gives an empty list, which the test treats as an error
// and not as a file with nothing to keep.
juce::StringArray makeDamaged (const char* damage, const juce::File& source, const juce::File& out)
{
    const auto run = runProgram ({ debianPython, VYR_DAMAGED_TAGS_SCRIPT, damage, source.getFullPathName(), out.getFullPathName() });
    juce::StringArray pieces;

    const auto parsed = run.status == 0 ? juce::JSON::parse (juce::String (run.out)) : juce::var();

    if (const auto* list = parsed.getArray())
        for (const auto& piece : *list)
            pieces.add (piece.toString());

    return pieces;
}

// Decodes the hex text and searches the whole file, so a piece still counts when rewriting the
// tags has moved it to another offset.
bool contains (const juce::MemoryBlock& file, const juce::String& hex)
{
    juce::MemoryBlock piece;
    piece.loadFromHexString (hex);
    const auto* begin = static_cast<const char*> (file.getData());
    const auto* end = begin + file.getSize();
    const auto* pieceBegin = static_cast<const char*> (piece.getData());
    return std::search (begin, end, pieceBegin, pieceBegin + piece.getSize()) != end;
}

juce::MemoryBlock fileBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}
} // namespace

TEST (TagDamage, EveryDamagedTagIsKeptWholeOrLeftAlone)
{
    FixtureFolder folder;
    const auto wav = folder.file ("source.wav");
    ASSERT_TRUE (writeCadenceWav (wav, 21, 3.0));

    for (const char* extension : { "mp3", "flac", "ogg", "opus", "m4a" })
        ASSERT_TRUE (encodeFixture (wav, folder.file (juce::String ("clean.") + extension))) << extension;

    ASSERT_TRUE (prepareTags (folder.file ("clean.m4a")));

    const struct
    {
        const char* damage;
        const char* source;
    } cases[] = {
        { "id3-first-frame-size-0", "mp3" },
        { "id3-two-tags", "mp3" },
        { "id3-frame-past-end", "mp3" },
        { "id3-odd-utf16-without-bom", "mp3" },
        { "flac-bad-count", "flac" },
        { "flac-bad-count-low", "flac" },
        { "flac-bad-vendor-length", "flac" },
        { "flac-bad-entry-length", "flac" },
        { "flac-entry-without-equals", "flac" },
        { "flac-two-comment-blocks", "flac" },
        { "flac-picture-bad-length", "flac" },
        { "ogg-bad-count", "ogg" },
        { "ogg-bad-vendor-length", "ogg" },
        { "ogg-bad-entry-length", "ogg" },
        { "ogg-entry-without-equals", "ogg" },
        { "ogg-bad-count", "opus" },
        { "ogg-bad-vendor-length", "opus" },
        { "ogg-bad-entry-length", "opus" },
        { "ogg-entry-without-equals", "opus" },
        { "m4a-first-item-size-0", "m4a" },
        { "m4a-first-item-too-big", "m4a" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.damage) + "." + c.source);
        const auto file = folder.file (juce::String (c.damage) + "." + c.source);
        const auto pieces = makeDamaged (c.damage, folder.file (juce::String ("clean.") + c.source), file);
        ASSERT_FALSE (pieces.isEmpty());

        const auto before = fileBytes (file);
        // A piece must be in the damaged file to begin with, or its absence after tagging would
        // say nothing about the tagging.
        for (const auto& piece : pieces)
            ASSERT_TRUE (contains (before, piece)) << piece;

        const auto path = file.getFullPathName().toStdString();
        // Asked before tagFile, which may rewrite the file and so change the answer.
        const auto predicted = whyNotTaggable (path);
        TagRequest request;
        request.key = 21;
        request.bpm = 128.0f;
        const auto outcome = tagFile (path, request, sameAudioByFfmpeg);
        const auto after = fileBytes (file);

        if (outcome.status == TagStatus::written)
        {
            EXPECT_TRUE (predicted.empty()) << predicted;
            for (const auto& piece : pieces)
                EXPECT_TRUE (contains (after, piece)) << piece;
        }
        else
        {
            EXPECT_EQ (outcome.message, damagedMessage);
            // whyNotTaggable gives the bare reason, so the prefix is added to match the whole
            // message.
            EXPECT_EQ ("not tagged: " + predicted, damagedMessage);
            EXPECT_TRUE (after == before);
        }

        // Holds for both results: neither a finished nor a refused rewrite may leave a copy
        // behind.
        EXPECT_EQ (copiesLeftIn (folder.path()), 0);
    }
}
