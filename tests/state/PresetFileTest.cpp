/*
 * Checks how user presets are named, saved, listed and loaded, using real files under a temporary
 * home folder. Each test gets a fresh fixture, so it starts with no presets folder and a new
 * processor. Files are made through saveUserPreset or written directly when the content must be
 * unusual, and loadUserPreset reads them back. Results are judged by the processor's plain
 * parameter values and the store's currentName, both of which must stay as they were when a load
 * is refused.
 */
#include "processor/PresetFile.h"
#include "processor/PresetFolder.h"

#include "ScopedTempHome.h"
#include "SpecialFiles.h"
#include "StateTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class PresetFileTest : public testing::Test
{
protected:
    // Builds the expected path independently of presetsFolder(), so the two can be compared.
    // Nothing is created on disk by asking for it.
    juce::File folder() const
    {
        return home.documents().getChildFile ("DI-DEDIVI").getChildFile ("VYR-KEY").getChildFile ("Presets");
    }

    // Bypasses saveUserPreset, so name and content can be anything. The name may include a
    // subfolder, as in "Sub/Inner.vyrp", which is why the file's own parent is created rather than
    // just folder().
    juce::File writePreset (const juce::String& fileName, const juce::String& content) const
    {
        auto file = folder().getChildFile (fileName);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithText (content));
        return file;
    }

    juce::StringArray namesListed() const
    {
        juce::StringArray names;
        for (const auto& file : listUserPresets())
            names.add (file.getFileName());
        return names;
    }

    // The order of these members matters: home must be redirected before the processor is
    // constructed, and restored only after the processor is gone. store refers into processor, so
    // it has to come last.
    ScopedTempHome home;
    KeyProcessor processor;
    PresetStore& store = processor.presets;
};
} // namespace

TEST_F (PresetFileTest, FolderIsCreatedUnderDocuments)
{
    // Has to come before presetsFolder(), because that call is what creates the folder.
    EXPECT_FALSE (folder().exists());
    EXPECT_EQ (presetsFolder(), folder());
    EXPECT_TRUE (folder().isDirectory());
    EXPECT_TRUE (listUserPresets().isEmpty());
}

TEST_F (PresetFileTest, ListingMatchesExtensionAndSortsIgnoringCase)
{
    // "vyrp" is a bare name with no extension, and "Pad.vyrp.bak" has a different last extension,
    // so neither counts as a preset.
    for (const char* name : { "Pad.vyrp", "X.VYRP", "Pad 2.vyrp", "beta.Vyrp", "Alpha.vyrp", "notes.txt", "vyrp", "Pad.vyrp.bak" })
        writePreset (name, "<VYRPRESET/>");
    // A directory with the right extension and a preset one level down must both stay out of the
    // list.
    folder().getChildFile ("Folder.vyrp").createDirectory();
    writePreset ("Sub/Inner.vyrp", "<VYRPRESET/>");

    // "Pad 2" comes before "Pad" because the whole file name is compared and a space sorts before
    // a dot. A case-sensitive sort would put "X.VYRP" ahead of "beta.Vyrp".
    EXPECT_EQ (namesListed(), (juce::StringArray { "Alpha.vyrp", "beta.Vyrp", "Pad 2.vyrp", "Pad.vyrp", "X.VYRP" }));
}

TEST_F (PresetFileTest, FolderThatCannotBeCreatedListsNothingAndSavesNothing)
{
    blockWithPlainFile (folder());
    EXPECT_TRUE (listUserPresets().isEmpty());
    EXPECT_FALSE (saveUserPreset (store, "Lead"));
    EXPECT_EQ (store.currentName, "Default");
}

TEST_F (PresetFileTest, SavedFileHoldsEveryParameterAsPlainValue)
{
    setPlain (processor, "source", 2.0f);
    setPlain (processor, "listen", 0.0f);
    ASSERT_TRUE (saveUserPreset (store, "Voice"));

    // The raw text is checked rather than parsed XML, since the line endings and the "2.0" form of
    // the numbers are part of what is expected.
    const auto text = fileBytes (folder().getChildFile ("Voice.vyrp"));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE (text.contains ("<VYRPRESET product=\"VYR-KEY\">\r\n")) << text;
    // indexOf gives -1 for missing text, so this comparison alone would pass if the source entry
    // were absent. The next check rules that out.
    EXPECT_LT (text.indexOf ("<P id=\"source\" v=\"2.0\"/>"), text.indexOf ("<P id=\"listen\" v=\"0.0\"/>"));
    EXPECT_GT (text.indexOf ("<P id=\"source\" v=\"2.0\"/>"), 0) << text;
    EXPECT_EQ (store.currentName, "Voice");
}

TEST_F (PresetFileTest, SaveThenLoadRestoresParameters)
{
    setPlain (processor, "source", 1.0f);
    ASSERT_TRUE (saveUserPreset (store, "Beat"));
    store.applyFactory (2);

    ASSERT_TRUE (loadUserPreset (store, folder().getChildFile ("Beat.vyrp")));
    EXPECT_EQ (plainValueOf (processor, "source"), 1.0f);
    // The test never sets "listen", so this 1 is the new processor's own value, carried through
    // the file.
    EXPECT_EQ (plainValueOf (processor, "listen"), 1.0f);
    EXPECT_EQ (store.currentName, "Beat");
}

TEST_F (PresetFileTest, TypedNameIsTrimmedAndCleaned)
{
    // The slash and question mark are dropped, not replaced, and the outer spaces go too.
    ASSERT_TRUE (saveUserPreset (store, "  My/Preset?  "));
    EXPECT_TRUE (folder().getChildFile ("MyPreset.vyrp").existsAsFile());
    EXPECT_EQ (store.currentName, "MyPreset");
    EXPECT_EQ (namesListed(), (juce::StringArray { "MyPreset.vyrp" }));
}

TEST_F (PresetFileTest, NamesThatCleanToNothingSaveNothing)
{
    // The last name has spaces around its slashes: once the slashes are removed only spaces
    // remain, and that must count as empty as well.
    for (const char* typed : { "", "   ", "?*/\\:<>|", "  //  " })
    {
        SCOPED_TRACE (typed);
        EXPECT_FALSE (saveUserPreset (store, typed));
        // A default juce::File stands for "no usable name".
        EXPECT_EQ (userPresetFileFor (typed), juce::File());
    }
    EXPECT_EQ (store.currentName, "Default");
    EXPECT_TRUE (listUserPresets().isEmpty());
    EXPECT_EQ (home.documents().getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST_F (PresetFileTest, LongNamesAreCutToFitTheFileSystemAtACharacterBoundary)
{
    // The temporary file beside the preset adds "_temp", 8 hex digits and ".vyrp" to the
    // name, so the name itself keeps at most 237 bytes of UTF-8 (and 128 characters).
    const auto zhe = juce::String::charToString ((juce::juce_wchar) 0x0436); // 2 bytes
    const auto han = juce::String::charToString ((juce::juce_wchar) 0x6f22); // 3 bytes
    const auto smile = juce::String::charToString ((juce::juce_wchar) 0x1f600); // 4 bytes
    auto times = [] (const juce::String& s, int n)
    { return juce::String::repeatedString (s, n); };

    struct Case
    {
        const char* what;
        juce::String typed, saved;
    };
    // With 255 bytes for a file name, the 18 added bytes leave 237. Cyrillic: 118 x 2 = 236, and
    // one more letter would make 238. CJK: 79 x 3 = 237 exactly. Emoji: 59 x 4 = 236. In the space
    // case 1 + 234 + 1 = 236 bytes fit, and the space left at the end is then trimmed. The ASCII
    // name meets the 128 character limit first.
    const Case cases[] = {
        { "120 Cyrillic letters", times (zhe, 120), times (zhe, 118) },
        { "128 CJK characters", times (han, 128), times (han, 79) },
        { "60 emoji", times (smile, 60), times (smile, 59) },
        { "118 Cyrillic letters fit whole", times (zhe, 118), times (zhe, 118) },
        { "a cut just after a space", "a" + times (zhe, 117) + " " + times (zhe, 5), "a" + times (zhe, 117) },
        { "200 ASCII letters", times ("x", 200), times ("x", 128) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (saveUserPreset (store, c.typed));
        EXPECT_EQ (store.currentName, c.saved);
        EXPECT_LE (c.saved.getNumBytesAsUTF8(), 237u);

        const auto file = folder().getChildFile (c.saved + ".vyrp");
        EXPECT_TRUE (file.existsAsFile());
        // Saving has already set the name, so it is reset here to show that loading sets it by
        // itself.
        store.currentName = "Default";
        EXPECT_TRUE (loadUserPreset (store, file));
        EXPECT_EQ (store.currentName, c.saved);
        // Two cases save the same 118 letter name, so each case must start without the previous
        // file.
        EXPECT_TRUE (file.deleteFile());
    }

    // Each case removed its own preset, so a file found here would be a leftover, such as a
    // temporary one.
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST_F (PresetFileTest, NamesNeverLeaveThePresetsFolder)
{
    // These names are to be made usable, not refused: each must give a file directly inside the
    // presets folder.
    for (const char* typed : { "../../escape", "..", "/etc/passwd", "~/x", "a\\..\\..\\b", ".hidden" })
    {
        SCOPED_TRACE (typed);
        const auto file = userPresetFileFor (typed);
        ASSERT_NE (file, juce::File());
        EXPECT_EQ (file.getParentDirectory(), folder());
        EXPECT_TRUE (saveUserPreset (store, typed));
        EXPECT_TRUE (file.existsAsFile());
    }
    // The left side counts files at every depth, the right side only those directly in the presets
    // folder. If "../../escape" were followed as a path it would land in "DI-DEDIVI" and make the
    // counts differ.
    EXPECT_EQ (home.documents().getChildFile ("DI-DEDIVI").findChildFiles (juce::File::findFiles, true).size(),
               folder().getNumberOfChildFiles (juce::File::findFiles));
}

TEST_F (PresetFileTest, SavingUnderAnExistingNameOverwrites)
{
    setPlain (processor, "source", 1.0f);
    ASSERT_TRUE (saveUserPreset (store, "Pad"));
    setPlain (processor, "source", 2.0f);
    ASSERT_TRUE (saveUserPreset (store, " Pad "));

    EXPECT_EQ (namesListed(), (juce::StringArray { "Pad.vyrp" }));
    // Moves "source" away from both saved values, so the 2 read below can only come from the
    // second save.
    setPlain (processor, "source", 0.0f);
    ASSERT_TRUE (loadUserPreset (store, folder().getChildFile ("Pad.vyrp")));
    EXPECT_EQ (plainValueOf (processor, "source"), 2.0f);
}

namespace
{
// One file content and the state expected after trying to load it. source and listen are plain
// values; for a refused file they equal the starting 1 and 0. A P without v reads as 0, while a
// parameter with no P at all keeps its value. Numbers outside the range go to its nearest end, so
// 7.5 becomes 2 for "source".
struct LoadCase
{
    const char* what;
    const char* content;
    bool loads;
    float source;
    float listen;
};

// Every case starts from "source" BEAT (1) and "listen" off, with "Instrumental" current.
const LoadCase loadCases[] = {
    { "no P children", "<VYRPRESET product=\"VYR-KEY\"/>", true, 1.0f, 0.0f },
    { "P without v", "<VYRPRESET><P id=\"source\"/><P id=\"listen\"/></VYRPRESET>", true, 0.0f, 0.0f },
    { "lower-case root and children", "<vyrpreset><p id=\"source\" v=\"2\"/><p id=\"listen\" v=\"1\"/></vyrpreset>", true, 2.0f, 1.0f },
    { "another product, unknown id", "<VYRPRESET product=\"VYR-TUNE\"><P id=\"pitch\" v=\"5\"/><P id=\"source\" v=\"2.0\"/><Q id=\"listen\" v=\"1\"/></VYRPRESET>", true, 2.0f, 0.0f },
    { "only source", "<VYRPRESET><P id=\"source\" v=\"0.0\"/></VYRPRESET>", true, 0.0f, 0.0f },
    { "value beyond the range snaps", "<VYRPRESET><P id=\"source\" v=\"7.5\"/><P id=\"listen\" v=\"5\"/></VYRPRESET>", true, 2.0f, 1.0f },
    { "non-finite value is skipped", "<VYRPRESET><P id=\"source\" v=\"nan\"/><P id=\"listen\" v=\"inf\"/></VYRPRESET>", true, 1.0f, 0.0f },
    { "not XML", "this is not a preset", false, 1.0f, 0.0f },
    { "truncated XML", "<VYRPRESET><P id=\"source\" v=\"2.0\"", false, 1.0f, 0.0f },
    { "another root", "<VYRKEY><P id=\"source\" v=\"2.0\"/></VYRKEY>", false, 1.0f, 0.0f },
    { "empty file", "", false, 1.0f, 0.0f },
};
} // namespace

TEST_F (PresetFileTest, LoadingFilesOfEveryShape)
{
    for (const auto& c : loadCases)
    {
        SCOPED_TRACE (c.what);
        // Repeated for each case because a successful load changes the parameters and the name.
        // "listen" is set after the factory preset so that it starts at 0 whatever the preset does
        // to it.
        store.applyFactory (1);
        setPlain (processor, "listen", 0.0f);

        const auto file = writePreset ("Loaded.vyrp", c.content);
        EXPECT_EQ (loadUserPreset (store, file), c.loads);
        EXPECT_EQ (plainValueOf (processor, "source"), c.source);
        EXPECT_EQ (plainValueOf (processor, "listen"), c.listen);
        EXPECT_EQ (store.currentName, c.loads ? "Loaded" : "Instrumental");
    }
}

TEST_F (PresetFileTest, MissingFileOrFolderLoadsNothing)
{
    folder().getChildFile ("Folder.vyrp").createDirectory();
    EXPECT_FALSE (loadUserPreset (store, folder().getChildFile ("Gone.vyrp")));
    EXPECT_FALSE (loadUserPreset (store, folder().getChildFile ("Folder.vyrp")));
    EXPECT_FALSE (loadUserPreset (store, juce::File()));
    EXPECT_EQ (store.currentName, "Default");
}

TEST_F (PresetFileTest, DamagedAndHostileFilesLoadNothing)
{
    // 200000 elements that are never closed: a parser recursing once per level could exhaust the
    // stack.
    std::string deep = "<VYRPRESET>";
    for (int i = 0; i < 200000; ++i)
        deep += "<P>";
    // The bytes e2 and f0 each begin a multi-byte UTF-8 character that is never completed. Both
    // files ask for "source" 2, so a partial load would show up against the expected 1.
    const std::string files[] = {
        deep,
        "<VYRPRESET><P id=\"source\" v=\"2\"/></VYRPRESET>\xe2",
        "<VYRPRESET><P id=\"source\" v=\"2\xf0\"/></VYRPRESET>",
        "<VYRPRESET product=\"VYR-KEY\"",
    };
    // Set once, before the loop: no file here may change anything, so each round relies on the
    // state surviving the one before.
    store.applyFactory (1);
    for (const auto& bytes : files)
    {
        const auto file = folder().getChildFile ("Damaged.vyrp");
        file.getParentDirectory().createDirectory();
        // Written as raw bytes, because the broken UTF-8 must reach the disk unchanged.
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        EXPECT_FALSE (loadUserPreset (store, file));
        EXPECT_EQ (plainValueOf (processor, "source"), 1.0f);
        EXPECT_EQ (store.currentName, "Instrumental");
    }
}

TEST_F (PresetFileTest, OnlyRegularFilesAreListedOrLoaded)
{
    VYR_SKIP_WITHOUT_SPECIAL_FILES();
    writePreset ("Pad.vyrp", "<VYRPRESET><P id=\"source\" v=\"2\"/></VYRPRESET>");
    const auto zero = folder().getChildFile ("zero.vyrp");
    const auto fifo = folder().getChildFile ("fifo.vyrp");
    const auto linked = folder().getChildFile ("linked.vyrp");
    ASSERT_TRUE (specialfiles::linkToDevZero (zero));
    ASSERT_TRUE (specialfiles::makeFifo (fifo));
    // The object called on is the target and the argument is the link to create.
    ASSERT_TRUE (folder().getChildFile ("Pad.vyrp").createSymbolicLink (linked, true));

    // A link to a preset is still a preset.
    EXPECT_EQ (namesListed(), (juce::StringArray { "linked.vyrp", "Pad.vyrp" }));

    store.applyFactory (1);
    // Neither file is listed, so they are loaded directly. Reading /dev/zero never reaches an end,
    // and opening a pipe that has no writer blocks.
    for (const auto& file : { zero, fifo })
    {
        SCOPED_TRACE (file.getFileName());
        // Starts as true so that only a load that really returned false passes.
        bool loaded = true;
        // The pipe is passed in both rounds because it is only what gets released if a reader
        // hangs; the lambda reads file. The call returns after the thread has ended, so loaded is
        // final by then.
        EXPECT_TRUE (specialfiles::finishesPromptly (fifo, [&]
                                                     { loaded = loadUserPreset (store, file); }));
        EXPECT_FALSE (loaded);
        EXPECT_EQ (plainValueOf (processor, "source"), 1.0f);
        EXPECT_EQ (store.currentName, "Instrumental");
    }

    EXPECT_TRUE (loadUserPreset (store, linked));
    EXPECT_EQ (plainValueOf (processor, "source"), 2.0f);
}
