/*
 * Tests an editor window that keeps its content at a fixed design size of 1100 by 700 and fits it
 * to the window with a scale transform. Construction reads the saved width and the theme from
 * small text files, and a later resize is written back after a run of quiet timer ticks or when
 * the editor closes. The tests write those files first, then build the editor, and step its timer
 * by hand so that nothing waits on real time. Each fixture has its own temporary home and restores
 * the theme afterwards.
 */
#include "KitTestSupport.h"
#include "ScopedTempHome.h"
#include "SpecialFiles.h"

#include "base/SettingsFolder.h"
#include "kit/ScaledEditor.h"
#include "kit/ThemeFile.h"
#include "kit/WindowSizeFile.h"

namespace
{
// The least processor an editor can be built on.
class NullProcessor : public juce::AudioProcessor
{
public:
    const juce::String getName() const override { return "null"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    // The tests construct the editor directly on the processor, so it has none to offer itself.
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

// An editor as the program builds one: content sized to the design, then setContent.
class TestEditor : public vyr::vyr_default::ScaledEditor
{
public:
    // content is a member of this class and does not exist yet while the base constructor runs, so
    // it is handed over in the body, already at its design size.
    explicit TestEditor (juce::AudioProcessor& p)
        : ScaledEditor (p)
    {
        content.setSize (designWidth, designHeight);
        setContent (&content);
    }

    // Stops the callbacks while this object is still whole, because timerTick uses a member that
    // is gone once the base destructor runs.
    ~TestEditor() override { stopTimer(); }

    void timerTick() override { ++ticks; }

    // Calls the timer callback directly, so a test decides exactly how many ticks pass.
    void tick (int times)
    {
        for (int i = 0; i < times; ++i)
            timerCallback();
    }

    juce::Component content;
    int ticks = 0;
};

class ScaledEditorTest : public ::testing::Test
{
protected:
    void writeWindowFile (const juce::String& text) { vyr::windowSizeFile().replaceWithText (text); }

    juce::String windowFileText() const { return vyr::windowSizeFile().loadFileAsString(); }

    ScopedTempHome home;
    kittest::ThemeGuard guard;
    NullProcessor processor;
};
} // namespace

TEST_F (ScaledEditorTest, SettingsFilesLiveInTheMakersFolderUnderDocuments)
{
    const auto folder = vyr::settingsFolder();
    EXPECT_EQ (folder, home.documents().getChildFile ("DI-DEDIVI").getChildFile ("VYR"));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (vyr::windowSizeFile(), folder.getChildFile ("window_VYR-KEY.txt"));
    EXPECT_EQ (vyr::themeFile(), folder.getChildFile ("theme.txt"));
}

TEST_F (ScaledEditorTest, WithoutASavedWidthTheWindowOpensAtTheDesignSizeUnscaled)
{
    TestEditor editor (processor);

    EXPECT_EQ (editor.getWidth(), 1100);
    EXPECT_EQ (editor.getHeight(), 700);
    EXPECT_EQ (editor.content.getBounds(), juce::Rectangle<int> (0, 0, 1100, 700));
    EXPECT_TRUE (editor.content.getTransform().isIdentity());
    EXPECT_TRUE (editor.content.isVisible());
    EXPECT_EQ (editor.content.getParentComponent(), &editor);
    EXPECT_TRUE (editor.isTimerRunning());
    // 33 ms is about 30 ticks a second, so the 30 quiet ticks before a save last about one second.
    EXPECT_EQ (editor.getTimerInterval(), 33);
}

TEST_F (ScaledEditorTest, SavedWidthGivesTheSizeAndScale)
{
    struct Case
    {
        const char* text;
        int width;
        int height;
    };

    // Heights follow the design ratio: 900 * 700 / 1100 = 572.7, rounded to 573. The limits 660
    // and 1760 are accepted, but a width one past either falls back to 1100 and is not clamped.
    // Surrounding white space and trailing letters are ignored, so "1320px" reads as 1320.
    const Case cases[] = {
        { " 900\n", 900, 573 },
        { "660", 660, 420 },
        { "1760", 1760, 1120 },
        { "659", 1100, 700 },
        { "1761", 1100, 700 },
        { "abc", 1100, 700 },
        { "", 1100, 700 },
        { "1320px", 1320, 840 },
    };

    for (const auto& c : cases)
    {
        writeWindowFile (c.text);
        TestEditor editor (processor);

        EXPECT_EQ (editor.getWidth(), c.width) << "'" << c.text << "'";
        EXPECT_EQ (editor.getHeight(), c.height) << "'" << c.text << "'";
        EXPECT_EQ (editor.content.getBounds(), juce::Rectangle<int> (0, 0, 1100, 700));
        EXPECT_EQ (editor.content.getTransform(), juce::AffineTransform::scale ((float) c.width / 1100.0f));
    }
}

TEST_F (ScaledEditorTest, ResizingScalesTheContentUniformlyByTheWidth)
{
    TestEditor editor (processor);
    // 1320 / 1100 = 1.2 must appear on both axes. The content's own bounds stay at the design
    // size, and the zero offset keeps it at the top left corner.
    editor.setSize (1320, 840);

    EXPECT_EQ (editor.content.getBounds(), juce::Rectangle<int> (0, 0, 1100, 700));
    const auto transform = editor.content.getTransform();
    EXPECT_FLOAT_EQ (transform.mat00, 1.2f);
    EXPECT_FLOAT_EQ (transform.mat11, 1.2f);
    EXPECT_FLOAT_EQ (transform.mat01, 0.0f);
    EXPECT_FLOAT_EQ (transform.mat02, 0.0f);

    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1100.0 / 700.0);
    // The limits are 0.6 and 1.6 times the design size on both sides, so they agree with the fixed
    // ratio.
    EXPECT_EQ (constrainer->getMinimumWidth(), 660);
    EXPECT_EQ (constrainer->getMinimumHeight(), 420);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1760);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1120);
    EXPECT_TRUE (editor.isResizable());
}

TEST_F (ScaledEditorTest, OpeningAndClosingWithoutAResizeWritesNothing)
{
    {
        TestEditor editor (processor);
        // 100 ticks are well past the 30 a pending save needs, so the sizing done by the
        // constructor must not count as a resize.
        editor.tick (100);
    }
    EXPECT_FALSE (vyr::windowSizeFile().exists());

    writeWindowFile ("900");
    {
        TestEditor editor (processor);
        EXPECT_EQ (editor.getWidth(), 900);
        // Removing the file while the editor is open makes any later write visible, even one that
        // would store the same 900.
        vyr::windowSizeFile().deleteFile();
        editor.tick (100);
    }
    EXPECT_FALSE (vyr::windowSizeFile().exists());
}

TEST_F (ScaledEditorTest, ADragIsSavedOnceThirtyTicksAfterTheLastResize)
{
    TestEditor editor (processor);

    // Each resize starts the wait afresh: 20 ticks pass after each width, 60 in all, yet no save
    // happens because no pause reaches 30.
    for (int width : { 1000, 1200, 1300 })
    {
        editor.setSize (width, juce::roundToInt ((float) width * 700.0f / 1100.0f));
        editor.tick (20);
        EXPECT_FALSE (vyr::windowSizeFile().exists()) << width;
    }

    // The last resize already has 20 ticks behind it, so these 9 make 29 and the next one
    // completes the 30.
    editor.tick (9);
    EXPECT_FALSE (vyr::windowSizeFile().exists());
    editor.tick (1);
    EXPECT_EQ (windowFileText(), "1300");

    // Written once: later ticks leave the file alone.
    vyr::windowSizeFile().deleteFile();
    editor.tick (100);
    EXPECT_FALSE (vyr::windowSizeFile().exists());
    // timerTick runs on each timer callback whether or not a save is waiting: 60 + 10 + 100 = 170.
    EXPECT_EQ (editor.ticks, 3 * 20 + 10 + 100);
}

TEST_F (ScaledEditorTest, ClosingWithASavePendingWritesTheFinalWidth)
{
    {
        // The inner scope destroys the editor after 5 of the 30 ticks. TestEditor's destructor
        // just stops the timer, so the write has to come from the base class as it is torn down.
        TestEditor editor (processor);
        editor.setSize (770, 490);
        editor.tick (5);
    }
    EXPECT_EQ (windowFileText(), "770");

    // 770 is 0.7 of the design width, which gives a height of 490 on reopening.
    TestEditor reopened (processor);
    EXPECT_EQ (reopened.getWidth(), 770);
    EXPECT_EQ (reopened.getHeight(), 490);
}

TEST_F (ScaledEditorTest, ThemeFileIsReadAtConstruction)
{
    struct Case
    {
        const char* text; // nullptr: no file
        bool startLight;
        bool expectLight;
    };

    // Text is trimmed and compared without regard to case, and must be the whole word: "lighter"
    // means dark, and so does an empty file. A missing file leaves the flag as it was. Where a
    // file exists, the flag starts at the opposite value, so a pass shows that the file was read.
    const Case cases[] = {
        { "  LIGHT  ", false, true },
        { "light\n", false, true },
        { "Light", false, true },
        { "dark", true, false },
        { "lighter", true, false },
        { "", true, false },
        { nullptr, false, false },
        { nullptr, true, true },
    };

    for (const auto& c : cases)
    {
        // The previous case may have left a file behind, which would spoil the cases that need
        // none.
        vyr::themeFile().deleteFile();

        if (c.text != nullptr)
            vyr::themeFile().replaceWithText (c.text);

        // The starting flag must be stored before the editor is built, because construction reads
        // the file and may overwrite it.
        vyr::lightTheme.store (c.startLight);
        TestEditor editor (processor);

        const auto label = c.text == nullptr ? juce::String ("no file") : juce::String (c.text);
        EXPECT_EQ (vyr::lightTheme.load(), c.expectLight) << label;

        // The colour ids follow the theme read from the file.
        EXPECT_EQ (editor.getLookAndFeel().findColour (juce::PopupMenu::backgroundColourId),
                   c.expectLight ? juce::Colours::white : juce::Colour (0xff0b1018))
            << label;
    }
}

TEST_F (ScaledEditorTest, TheKitLookAndFeelReachesTheContent)
{
    TestEditor editor (processor);
    // The content has no look and feel of its own, so JUCE looks up through its parents and finds
    // the editor's.
    auto* lf = dynamic_cast<vyr::vyr_default::LookAndFeel*> (&editor.content.getLookAndFeel());
    EXPECT_NE (lf, nullptr);
    EXPECT_EQ (lf, &editor.getLookAndFeel());
}

TEST_F (ScaledEditorTest, PaintFillsTheThemeBackground)
{
    for (bool light : { false, true })
    {
        vyr::lightTheme.store (light);
        TestEditor editor (processor);
        // With the content hidden, the editor's own painting is what shows; the red backdrop would
        // remain wherever it failed to fill.
        editor.content.setVisible (false);

        const auto image = kittest::render (editor, juce::Colours::red);
        EXPECT_EQ (image.getPixelAt (10, 10), vyr::palette().background) << light;
        EXPECT_EQ (image.getPixelAt (1090, 690), vyr::palette().background) << light;
    }
}

TEST_F (ScaledEditorTest, SettingsFilesThatAreNotSmallRegularFilesAreIgnored)
{
    VYR_SKIP_WITHOUT_SPECIAL_FILES();
    // Each would be read without end, block the window's opening, or be read whole.
    enum class Shape
    {
        linkToDevZero,
        pipe,
        oversized
    };

    for (auto shape : { Shape::linkToDevZero, Shape::pipe, Shape::oversized })
    {
        SCOPED_TRACE ((int) shape);
        // The oversized files begin with a valid value followed by 8192 spaces. Trimmed, they
        // would read as "light" or 900, so it is their size that must get them rejected.
        const auto padding = juce::String::repeatedString (" ", 8192);
        for (const auto& file : { vyr::themeFile(), vyr::windowSizeFile() })
        {
            // The path has to be free before a link or pipe can be made there, and the previous
            // shape still occupies it.
            file.deleteFile();
            if (shape == Shape::linkToDevZero)
                ASSERT_TRUE (specialfiles::linkToDevZero (file));
            else if (shape == Shape::pipe)
                ASSERT_TRUE (specialfiles::makeFifo (file));
            else
                ASSERT_TRUE (file.replaceWithText ((file == vyr::themeFile() ? "light" : "900") + padding));
        }

        // Both starting values differ from what a wrongly accepted file or a skipped read would
        // leave: light would turn the flag on, and a width of 0 must be replaced by the default.
        vyr::lightTheme.store (false);
        int width = 0;
        EXPECT_TRUE (specialfiles::finishesPromptly (vyr::themeFile(), []
                                                     { vyr::readThemeFile(); }));
        EXPECT_TRUE (specialfiles::finishesPromptly (vyr::windowSizeFile(), [&width]
                                                     { width = vyr::readSavedWindowWidth(); }));
        EXPECT_FALSE (vyr::lightTheme.load());
        EXPECT_EQ (width, vyr::defaultWindowWidth);
    }
}
