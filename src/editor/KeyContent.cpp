/*
 * Drives the whole window from one repeated tick: it reads the latest result into the shared
 * state, checks that audio is still arriving, advances the animation clocks and repaints. The
 * child views and the orb hold a pointer to that same state, so they draw from what the tick left
 * there. User actions go the other way, into the processor's parameters, flags and presets, and
 * several of them report back through a short toast.
 */
#include "editor/KeyContent.h"

#include "editor/KeyDisplay.h"
#include "editor/PresetMenu.h"
#include "engine/KeyVocabulary.h"
#include "kit/KitGraphics.h"
#include "processor/KeyExport.h"
#include "processor/KeyProcessor.h"
#include "processor/ParameterLayout.h"

namespace
{
// Literals with escaped multi-byte characters must be decoded as UTF-8, since juce::String's plain
// char constructor expects ASCII; the pure ASCII messages convert directly.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

const char* const noKeyYet = "TODAVIA NO HAY TONALIDAD";
const char* const copiedPrefix = "\xe2\x9c\x93  COPIADO: ";
const char* const sentPrefix = "\xe2\x9c\x93  ENVIADO A VYR-TUNE: ";
const char* const sendFailed = "NO SE PUDO ENVIAR";
const char* const resetDone = "REINICIADO: VOLVIENDO A ESCUCHAR";
} // namespace

// Member order matters here: state is declared before the views that keep its address, and so
// outlives them, and arrivalReader before arrivals, whose first value comes from calling it.
KeyContent::KeyContent (KeyProcessor& p, std::function<void()> themeChanged)
    : processor (p)
    , helixView (&state)
    , orbitView (&state)
    , orbButton (&state)
    , sourceSelector (p.parameters)
    , resetButton ("RESET", false)
    , copyButton ("COPY KEY", false)
    , sendButton (utf8 ("SEND TO VYR-TUNE  \xe2\x9c\xa6"), true)
    , onThemeChanged (std::move (themeChanged))
    , resultReader ([&p] (KeySnapshot& out)
                    { p.engine.readSnapshot (out); })
    , arrivalReader ([&p]
                     { return p.audioBlocks.load (std::memory_order_relaxed); })
    , arrivals (arrivalReader())
{
    helixView.setInterceptsMouseClicks (false, false);
    orbitView.setInterceptsMouseClicks (false, false);

    // Children are stacked in this order. The helix (x 420 to 1060, y 62 to 502) overlaps the orb
    // (x 928 to 1072, y 380 to 524), so the orb must come later to be painted on top.
    for (auto* child : std::initializer_list<juce::Component*> { &helixView, &orbitView, &orbButton, &sourceSelector, &resetButton, &copyButton, &sendButton, &presetBox, &themeToggle, &menuButton })
        addAndMakeVisible (child);

    themeToggle.onChange = [this]
    {
        // The background is rendered for one theme, so it is dropped before the owner is told; the
        // next paint makes a new one.
        backgroundCache = {};

        if (onThemeChanged)
            onThemeChanged();
    };

    presetBox.setName (processor.presets.currentName);
    wireControls();

    // Setting the size runs resized, which places the children, so they have to exist by now.
    setSize (designWidth, designHeight);
    readResult();
}

KeyContent::~KeyContent() = default;

void KeyContent::wireControls()
{
    presetBox.onClick = [this]
    { openPresetMenu(); };
    menuButton.onClick = [this]
    { openContextMenu(); };
    orbButton.onClick = [this]
    { toggleListening(); };
    resetButton.onClick = [this]
    { requestReset(); };
    copyButton.onClick = [this]
    { copyKey(); };
    sendButton.onClick = [this]
    { sendKey(); };
}

void KeyContent::setResultReader (ResultReader reader)
{
    resultReader = std::move (reader);
    // Without an arrival reader followInput reports input as present, so the call below also
    // clears a warning already on show.
    arrivalReader = nullptr;
    readResult();
    followInput();
}

void KeyContent::setArrivalReader (ArrivalReader reader)
{
    arrivalReader = std::move (reader);
    // The count starts from the new reader's own value; comparing it with the old reader's would
    // look like an arrival.
    arrivals = arrivalReader ? arrivalReader() : 0;
    secondsWithoutInput = 0.0;
    followInput();
}

// Blocks keep coming while a device runs, even in silence; none for a second means no
// device, or one that stopped.
void KeyContent::followInput()
{
    if (arrivalReader)
    {
        const auto now = arrivalReader();
        // Just equality is tested, so a counter that wraps round still counts as movement. About
        // 30 ticks in a row without change reach the one-second limit, and a single new block sets
        // the time back to zero.
        secondsWithoutInput = now == arrivals ? secondsWithoutInput + tickSeconds : 0.0;
        arrivals = now;
    }

    inputMissing = arrivalReader && secondsWithoutInput >= inputGraceSeconds;
    orbButton.setInputMissing (inputMissing);
}

void KeyContent::readResult()
{
    if (resultReader)
        resultReader (state.snapshot);
}

void KeyContent::tick()
{
    // The result has to be read before advanceClocks, which derives hasKey from the snapshot.
    readResult();
    followInput();
    advanceClocks();
    followPresetName();
    repaint();
}

void KeyContent::advanceClocks()
{
    // Time advances by a fixed step per tick, not by measured time, so late ticks slow the
    // animations down.
    state.clockSeconds += tickSeconds;
    state.listening = processor.listenValue->load() > 0.5f;
    state.hasKey = state.snapshot.confirmed && state.snapshot.key >= 0;

    if (state.hasKey)
    {
        // Steps are per tick: at 30 ticks a second the phase grows by 0.18 a second with a key,
        // 0.9 while searching and 0.05 while paused.
        state.spinPhase += 0.006;

        // The reveal restarts only when a key appears after there was none; a direct change from
        // one key to another leaves it running.
        if (! hadKey)
            state.revealSeconds = 0.0;
    }
    else
    {
        state.spinPhase += state.listening ? 0.03 : 1.0 / 600.0;
    }

    hadKey = state.hasKey;
    state.revealSeconds += tickSeconds;

    if (toastSeconds > 0.0)
        toastSeconds -= tickSeconds;
}

void KeyContent::followPresetName()
{
    // About once a second, this picks up a preset name that changed without going through this
    // window's menu.
    if (++tickCounter < 30)
        return;

    tickCounter = 0;
    presetBox.setName (processor.presets.currentName);
}

void KeyContent::showToast (const juce::String& text)
{
    toastText = text;
    toastSeconds = toastDuration;
}

void KeyContent::toggleListening()
{
    // Going through the parameter lets the host hear of the change. The value is normalised, 0 or
    // 1, and the display follows at the next tick.
    if (auto* listen = processor.parameters.getParameter (parameterIds::listen))
        listen->setValueNotifyingHost (processor.listenValue->load() > 0.5f ? 0.0f : 1.0f);
}

void KeyContent::requestReset()
{
    processor.resetRequested.store (true);
    showToast (resetDone);
}

void KeyContent::copyKey()
{
    const auto text = makeClipboardText (state.snapshot);

    if (text.isEmpty())
    {
        showToast (noKeyYet);
        return;
    }

    juce::SystemClipboard::copyTextToClipboard (text);
    showToast (utf8 (copiedPrefix) + keyName (state.snapshot.key));
}

void KeyContent::sendKey()
{
    // Only the key index is tested, not confirmed, so a key can be sent while hasKey is still
    // false.
    if (state.snapshot.key < 0)
    {
        showToast (noKeyYet);
        return;
    }

    if (writeExchangeFile (state.snapshot))
        showToast (utf8 (sentPrefix) + keyName (state.snapshot.key));
    else
        showToast (sendFailed);
}

void KeyContent::openPresetMenu()
{
    // The menu answers later, when this component may already be gone; the safe pointer then reads
    // null and the callback does nothing.
    juce::Component::SafePointer<KeyContent> safeThis (this);

    showPresetMenu (processor.presets, &presetBox, [safeThis]
                    {
        if (safeThis != nullptr)
            safeThis->presetBox.setName (safeThis->processor.presets.currentName); });
}

juce::PopupMenu KeyContent::makeContextMenu()
{
    // A menu draws with the default look and feel unless told otherwise; use the window's.
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (contextMenuReset, utf8 ("Reiniciar el an\xc3\xa1lisis"));
    menu.addItem (contextMenuRefined, utf8 ("An\xc3\xa1lisis refinado"), true, processor.engine.getProfile() == EngineProfile::refined);
    menu.addSeparator();
    menu.addItem (contextMenuWebsite, juce::String ("Visit ") + VYR_COMPANY_WEBSITE);
    return menu;
}

void KeyContent::openContextMenu()
{
    auto menu = makeContextMenu();

    juce::Component::SafePointer<KeyContent> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&menuButton), [safeThis] (int result)
                        {
        if (safeThis != nullptr)
            safeThis->handleContextMenuResult (result); });
}

void KeyContent::handleContextMenuResult (int result)
{
    // Closing the menu without a choice gives 0, which matches no item. The refined entry is a
    // toggle: choosing it while ticked goes back to classic.
    if (result == contextMenuReset)
        processor.resetRequested.store (true);
    else if (result == contextMenuRefined)
        processor.chooseEngineProfile (processor.engine.getProfile() == EngineProfile::refined ? EngineProfile::classic : EngineProfile::refined);
    else if (result == contextMenuWebsite)
        juce::URL (VYR_COMPANY_WEBSITE).launchInDefaultBrowser();
}

void KeyContent::resized()
{
    // Positions are fixed design units that ignore the current size. The rows keep a margin of 30
    // on both sides: 872 + 198 and 1036 + 34 both end at 1070 of 1100.
    menuButton.setBounds (1036, 24, 34, 32);
    themeToggle.setBounds (966, 24, 62, 32);
    presetBox.setBounds (788, 24, 170, 32);
    helixView.setBounds (420, 62, 640, 440);
    orbButton.setBounds (928, 380, 144, 144);
    orbitView.setBounds (30, 538, 1040, 96);
    sourceSelector.setBounds (30, 646, 200, 36);
    resetButton.setBounds (240, 646, 86, 36);
    copyButton.setBounds (334, 646, 112, 36);
    sendButton.setBounds (872, 646, 198, 36);
}

void KeyContent::paint (juce::Graphics& g)
{
    // Built on the first paint and after a theme change. A size change does not drop it, so it
    // relies on the content keeping its design size.
    if (backgroundCache.isNull())
        backgroundCache = keydisplay::makeBackground (getWidth(), getHeight(), vyr::lightTheme.load());

    g.drawImageAt (backgroundCache, 0, 0);
    keydisplay::paintHeader (g, logoImage);
    keydisplay::paintKeyDisplay (g, state);
}

// Over the children: the orbit strip's glow and stars reach into the toast's place.
void KeyContent::paintOverChildren (juce::Graphics& g)
{
    if (toastSeconds > 0.0)
        keydisplay::paintToast (g, toastText, toastSeconds);
}
