/*
 * Drives KeyContent without a timer or a visible window: a test changes the shown snapshot or the
 * processor, runs some ticks and reads the display state, the toast or the child controls. A tick
 * is what carries a new snapshot and the listening switch into the display state, so changes made
 * after the last tick are not yet visible to the actions. Toasts and reset requests take effect at
 * once. The fixture supplies the processor, the content, the snapshot and a temporary home folder.
 */
#include "KeyContentFixture.h"

#include "processor/KeyExport.h"

namespace
{
// Seconds added to the clocks by one tick, at 30 ticks a second.
constexpr double tick = 1.0 / 30.0;
}

TEST_F (KeyContentTest, ClocksAdvanceByFixedStepsPerState)
{
    const auto& state = content.getDisplayState();
    // The reveal clock starts at 99 rather than 0, so a new window does not begin in the middle of
    // a reveal.
    EXPECT_DOUBLE_EQ (state.revealSeconds, 99.0);
    EXPECT_DOUBLE_EQ (state.clockSeconds, 0.0);

    ticks (3); // searching while listening
    EXPECT_NEAR (state.clockSeconds, 3 * tick, 1e-12);
    // The spin step depends on the state: 0.03 a tick while searching, 1/600 while paused without
    // a key and 0.006 with a key. The sums are compared with a small tolerance because repeated
    // addition rounds.
    EXPECT_NEAR (state.spinPhase, 3 * 0.03, 1e-12);
    EXPECT_NEAR (state.revealSeconds, 99.0 + 3 * tick, 1e-12);
    EXPECT_TRUE (state.listening);
    EXPECT_FALSE (state.hasKey);

    processor.listenValue->store (0.0f); // paused
    ticks (2);
    EXPECT_FALSE (state.listening);
    EXPECT_NEAR (state.spinPhase, 3 * 0.03 + 2.0 / 600.0, 1e-12);

    shown = withKey (7, true); // a key is shown, paused or not
    ticks (1);
    EXPECT_TRUE (state.hasKey);
    EXPECT_NEAR (state.spinPhase, 3 * 0.03 + 2.0 / 600.0 + 0.006, 1e-12);
    // 3 + 2 + 1 ticks: unlike the spin, the clock runs at the same pace in every state.
    EXPECT_NEAR (state.clockSeconds, 6 * tick, 1e-12);
}

TEST_F (KeyContentTest, FirstReadHappensAtConstruction)
{
    KeyProcessor other;
    KeyContent fresh (other, {});
    EXPECT_EQ (fresh.getDisplayState().snapshot.key, -1);

    shown = withKey (9, true);
    // Setting a reader calls it right away, so the snapshot is there before the first tick.
    content.setResultReader ([this] (KeySnapshot& out)
                             { out = shown; });
    EXPECT_EQ (content.getDisplayState().snapshot.key, 9);
    EXPECT_FALSE (content.getDisplayState().hasKey); // decided by the tick only
}

TEST_F (KeyContentTest, RevealRestartsWhenAKeyFirstAppears)
{
    const auto& state = content.getDisplayState();

    shown = withKey (7, false); // tentative only: not revealed
    ticks (10);
    // A tentative key leaves the clock running on from 99; only a confirmed one sets it back.
    EXPECT_GT (state.revealSeconds, 99.0);

    shown.confirmed = true;
    ticks (1);
    // The clock is set to zero and then advanced within the same tick, so it reads one step and
    // not 0.
    EXPECT_NEAR (state.revealSeconds, tick, 1e-12);
    ticks (17);
    EXPECT_NEAR (state.revealSeconds, 18 * tick, 1e-12);

    shown.key = 9; // another key while one is shown is no new reveal
    ticks (1);
    EXPECT_NEAR (state.revealSeconds, 19 * tick, 1e-12);

    // These ticks without a key are needed: the reveal restarts on the change from no key to a
    // key, and without them key 2 would count as just another key.
    shown = KeySnapshot {}; // a reset, then a key again
    ticks (5);
    shown = withKey (2, true);
    ticks (1);
    EXPECT_NEAR (state.revealSeconds, tick, 1e-12);
}

TEST_F (KeyContentTest, WindowOpenedOnConfirmedKeyRevealsOnFirstTick)
{
    shown = withKey (21, true);
    KeyContent opened (processor, {});
    opened.setResultReader ([this] (KeySnapshot& out)
                            { out = shown; });

    // Reading the snapshot does not start the reveal. The first tick sees the change from no key
    // to a key and starts it, as it would in a window that was already open.
    EXPECT_DOUBLE_EQ (opened.getDisplayState().revealSeconds, 99.0);
    opened.tick();
    EXPECT_TRUE (opened.getDisplayState().hasKey);
    EXPECT_NEAR (opened.getDisplayState().revealSeconds, tick, 1e-12);
}

TEST_F (KeyContentTest, ListenValueOfExactlyHalfCountsAsOff)
{
    // On means strictly greater than 0.5. The display and toggleListening must agree on this, or
    // the first click at exactly 0.5 would switch off something already shown as off.
    processor.listenValue->store (0.5f);
    ticks (1);
    EXPECT_FALSE (content.getDisplayState().listening);

    content.toggleListening(); // off, so the orb switches it on
    EXPECT_GT (processor.listenValue->load(), 0.5f);
    ticks (1);
    EXPECT_TRUE (content.getDisplayState().listening);

    content.toggleListening();
    EXPECT_EQ (processor.listenValue->load(), 0.0f);
}

TEST_F (KeyContentTest, ToastsReplaceEachOtherAndExpireAfter54Ticks)
{
    EXPECT_LE (content.getToastSeconds(), 0.0);

    content.showToast ("FIRST");
    ticks (20);
    // A new toast gets the full 1.8 seconds instead of adding to what the first had left, about
    // 1.13 after 20 ticks.
    content.showToast ("SECOND");
    EXPECT_EQ (content.getToastText(), "SECOND");
    EXPECT_DOUBLE_EQ (content.getToastSeconds(), 1.8);

    // 1.8 seconds at 30 ticks a second make 54 ticks, so after 53 one step is left.
    ticks (53);
    EXPECT_GT (content.getToastSeconds(), 0.0);
    ticks (1);
    EXPECT_LE (content.getToastSeconds(), 0.0);

    ticks (5); // no further countdown below zero
    // The last step may end slightly below zero through rounding, but further ticks must not keep
    // subtracting.
    EXPECT_GT (content.getToastSeconds(), -tick);
}

TEST_F (KeyContentTest, CopyAndSendWithoutKeyTouchNothing)
{
    const auto file = exchangeFileInHome();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // An earlier key stands in the file, so clearing or rewriting it would be noticed as well as
    // adding to it.
    ASSERT_TRUE (file.replaceWithText ("key=7\n"));
    const auto before = file.loadFileAsString();
    ticks (1);

    content.sendKey();
    EXPECT_EQ (content.getToastText(), "TODAVIA NO HAY TONALIDAD");
    EXPECT_EQ (file.loadFileAsString(), before);

    // Another text is put up first, because sendKey has just shown the message that copyKey is
    // expected to show.
    content.showToast ("OTHER");
    content.copyKey(); // returns before the clipboard, so no display is needed
    EXPECT_EQ (content.getToastText(), "TODAVIA NO HAY TONALIDAD");
}

TEST_F (KeyContentTest, SendActsOnTentativeKeyFromLastTick)
{
    shown = withKey (7, false);
    ticks (1);
    shown = withKey (2, false); // published after the tick: not what the user sees yet

    content.sendKey();
    EXPECT_EQ (content.getToastText(), utf8 ("\xe2\x9c\x93  ENVIADO A VYR-TUNE: G MAJOR"));

    // Line positions are part of the check: the key comes first, the name fourth and the tempo
    // fifth with one decimal. All three must describe key 7, which was on display, and not the
    // later key 2.
    const auto lines = juce::StringArray::fromLines (exchangeFileInHome().loadFileAsString());
    EXPECT_EQ (lines[0], "key=7");
    EXPECT_EQ (lines[3], "name=G MAJOR");
    EXPECT_EQ (lines[4], "bpm=120.0");
}

TEST_F (KeyContentTest, FailingSendSaysSo)
{
    // A plain file where the settings folder should be: nothing can be written below it.
    const auto makerFolder = home.documents().getChildFile ("DI-DEDIVI");
    ASSERT_TRUE (makerFolder.createDirectory());
    ASSERT_TRUE (makerFolder.getChildFile ("VYR").replaceWithText ("not a folder"));

    shown = withKey (21, true);
    ticks (1);
    content.sendKey();
    EXPECT_EQ (content.getToastText(), "NO SE PUDO ENVIAR");
    // The failed attempt must not remove or overwrite the file that stands in its way.
    EXPECT_EQ (makerFolder.getChildFile ("VYR").loadFileAsString(), "not a folder");
}

TEST_F (KeyContentTest, ContextMenuResetShowsNoToastButResetButtonDoes)
{
    content.handleContextMenuResult (KeyContent::contextMenuReset);
    // exchange reads the flag and clears it in one step, so the later checks see only requests
    // made after this one.
    EXPECT_TRUE (processor.resetRequested.exchange (false));
    EXPECT_LE (content.getToastSeconds(), 0.0);
    EXPECT_TRUE (content.getToastText().isEmpty());

    // 0 is what a JUCE popup menu returns when it is closed without a choice. Neither this nor 3
    // may ask for a reset.
    content.handleContextMenuResult (0); // dismissed
    content.handleContextMenuResult (3);
    EXPECT_FALSE (processor.resetRequested.load());

    content.requestReset();
    EXPECT_TRUE (processor.resetRequested.load());
    EXPECT_EQ (content.getToastText(), "REINICIADO: VOLVIENDO A ESCUCHAR");
    EXPECT_DOUBLE_EQ (content.getToastSeconds(), 1.8);
}

TEST_F (KeyContentTest, ContextMenuTogglesRefinedAnalysisWithATickAndAReset)
{
    // Turns the menu into one line of text per entry, such as "2 Análisis refinado [x]". The menu
    // is built anew on each call, so the tick mark shows the profile at that moment.
    const auto itemsOf = [this]
    {
        juce::StringArray items;
        const auto menu = content.makeContextMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            items.add (item.isSeparator ? juce::String ("---") : juce::String (item.itemID) + " " + item.text + (item.isTicked ? " [x]" : ""));
        }
        return items;
    };

    const auto refinedItem = juce::String::fromUTF8 ("2 An\xc3\xa1lisis refinado");
    auto items = itemsOf();
    // Stops the test here if the count is wrong, since the lines below index into the list.
    ASSERT_EQ (items.size(), 4) << items.joinIntoString (" | ");
    EXPECT_EQ (items[0], juce::String::fromUTF8 ("1 Reiniciar el an\xc3\xa1lisis"));
    EXPECT_EQ (items[1], refinedItem);
    EXPECT_EQ (items[2], "---");

    content.handleContextMenuResult (KeyContent::contextMenuRefined);
    EXPECT_EQ (processor.engine.getProfile(), EngineProfile::refined);
    // Changing the profile also asks for a reset. The flag is cleared here so that the second
    // change has to set it again.
    EXPECT_TRUE (processor.resetRequested.exchange (false));
    EXPECT_EQ (itemsOf()[1], refinedItem + " [x]");
    EXPECT_TRUE (content.getToastText().isEmpty());

    content.handleContextMenuResult (KeyContent::contextMenuRefined);
    EXPECT_EQ (processor.engine.getProfile(), EngineProfile::classic);
    EXPECT_TRUE (processor.resetRequested.load());
    EXPECT_EQ (itemsOf()[1], refinedItem);
}

TEST_F (KeyContentTest, PresetBoxFollowsPresetChangedElsewhereWithinASecond)
{
    EXPECT_EQ (content.getPresetBox().presetName, "Default");

    ticks (5);
    processor.setCurrentProgram (2); // e.g. the host switched programs
    // 5 + 24 makes 29 ticks since the start, and the 30th looks at the preset. The count runs from
    // the beginning and not from the change, so a change can show after anything from 1 to 30
    // ticks.
    ticks (24);
    EXPECT_EQ (content.getPresetBox().presetName, "Default");
    ticks (1);
    EXPECT_EQ (content.getPresetBox().presetName, "Acapella");

    processor.setCurrentProgram (1);
    // Any run of 30 ticks contains one look at the preset, so this holds wherever the count
    // stands.
    ticks (30);
    EXPECT_EQ (content.getPresetBox().presetName, "Instrumental");
}

TEST_F (KeyContentTest, ChildrenSitAtTheirDesignPlacesInStackingOrder)
{
    content.resized();
    // JUCE keeps children from back to front, so an index here is also the place in the painting
    // order.
    const auto& children = content.getChildren();
    ASSERT_EQ (children.size(), 10);

    // helix, orbit, orb, source, reset, copy, send, preset box, theme toggle, menu button
    const juce::Rectangle<int> expected[] { { 420, 62, 640, 440 }, { 30, 538, 1040, 96 }, { 928, 380, 144, 144 }, { 30, 646, 200, 36 }, { 240, 646, 86, 36 }, { 334, 646, 112, 36 }, { 872, 646, 198, 36 }, { 788, 24, 170, 32 }, { 966, 24, 62, 32 }, { 1036, 24, 34, 32 } };
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ (children[i]->getBounds(), expected[i]) << i;
        EXPECT_TRUE (children[i]->isVisible()) << i;
    }

    EXPECT_NE (dynamic_cast<HelixView*> (children[0]), nullptr);
    for (int view : { 0, 1 }) // the views never take the mouse
    {
        // Both start as true, so the test fails if the call leaves either of them unchanged.
        bool self = true, inner = true;
        children[view]->getInterceptsMouseClicks (self, inner);
        EXPECT_FALSE (self || inner) << view;
    }
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 1100, 700));
}

TEST_F (KeyContentTest, ButtonsRunTheirActions)
{
    const auto& children = content.getChildren();
    // The indices follow the order checked in the test above. If a child moves, the cast gives
    // null and the assertion stops the test before the pointer is used.
    auto* orb = dynamic_cast<OrbButton*> (children[2]);
    auto* reset = dynamic_cast<GlassButton*> (children[4]);
    auto* copy = dynamic_cast<GlassButton*> (children[5]);
    auto* send = dynamic_cast<GlassButton*> (children[6]);
    ASSERT_TRUE (orb != nullptr && reset != nullptr && copy != nullptr && send != nullptr);
    ASSERT_TRUE (orb->onClick && reset->onClick && copy->onClick && send->onClick);

    orb->onClick();
    // Listening is on at the start, so the first click switches it off.
    EXPECT_EQ (processor.listenValue->load(), 0.0f);

    reset->onClick();
    EXPECT_TRUE (processor.resetRequested.load());
    EXPECT_EQ (content.getToastText(), "REINICIADO: VOLVIENDO A ESCUCHAR");

    // With no key yet, copyKey returns before it touches the clipboard, so this runs without a
    // display.
    copy->onClick();
    EXPECT_EQ (content.getToastText(), "TODAVIA NO HAY TONALIDAD");

    // Key 0 is C major, a real key, so a check for "no key" must compare with -1 and not with
    // zero. Listening is still off from the click above, which does not stop the sending.
    shown = withKey (0, true);
    ticks (1);
    send->onClick();
    EXPECT_EQ (content.getToastText(), utf8 ("\xe2\x9c\x93  ENVIADO A VYR-TUNE: C MAJOR"));
    EXPECT_TRUE (exchangeFileInHome().existsAsFile());
}

// The orb says "sin entrada" once no audio block has come in for a second: none at all (no
// device), or none since the device stopped. A silent block is audio coming in; an empty
// block is not.
TEST_F (KeyContentTest, SaysNoInputWhileNoAudioBlocksArrive)
{
    // A processor of its own and no result reader, so the content watches the blocks that really
    // reach processBlock.
    KeyProcessor listened;
    listened.prepareToPlay (48000.0, 512);
    KeyContent watching (listened, {});
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;

    const auto tickFor = [&watching] (double seconds)
    {
        // Converts seconds to ticks by rounding: 0.2 seconds are 6 ticks and 0.1 seconds are 3.
        for (int i = 0; i < juce::roundToInt (seconds * 30.0); ++i)
            watching.tick();
    };

    tickFor (KeyContent::inputGraceSeconds - 0.1);
    EXPECT_FALSE (watching.isInputMissing()) << "a device gets a moment to start";
    // Together with the ticks before it, this ends 0.1 seconds past the grace time.
    tickFor (0.2);
    EXPECT_TRUE (watching.isInputMissing()) << "no device";

    listened.processBlock (empty, midi);
    tickFor (0.1);
    EXPECT_TRUE (watching.isInputMissing()) << "an empty block is no audio";

    listened.processBlock (silence, midi);
    tickFor (0.1);
    EXPECT_FALSE (watching.isInputMissing()) << "silence is audio coming in";

    // 40 ticks last about 1.3 seconds, longer than the grace time of one second, so each block has
    // to restart the wait.
    for (int i = 0; i < 40; ++i)
    {
        listened.processBlock (silence, midi);
        watching.tick();
    }
    EXPECT_FALSE (watching.isInputMissing());

    tickFor (KeyContent::inputGraceSeconds + 0.1);
    EXPECT_TRUE (watching.isInputMissing()) << "the device stopped";
}

TEST_F (KeyContentTest, SyntheticResultsAreShownAsHeard)
{
    // Three seconds without any audio block, yet nothing is reported missing: content fed by the
    // test's own reader is not judged by audio arrival until an arrival reader is set.
    ticks (90);
    EXPECT_FALSE (content.isInputMissing());

    std::uint32_t blocks = 0;
    // The reader refers to the local counter while content belongs to the fixture, so no tick may
    // run after the test body ends.
    content.setArrivalReader ([&blocks]
                              { return blocks; });
    ticks (40);
    EXPECT_TRUE (content.isInputMissing());
    // One more block than at the last look is enough: the next tick clears the warning without any
    // waiting time.
    ++blocks;
    ticks (1);
    EXPECT_FALSE (content.isInputMissing());
}
