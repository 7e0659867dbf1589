/*
 * Takes pictures of the editor in a real desktop window, where hovering, menus and modal dialogs
 * work. The work is a flat list of small steps, built for the dark theme and then the light one,
 * and run from the message loop with a pause after each. The steps share one session pointer and
 * one failure flag that live in renderOnDisplay, which blocks in the loop until the last step has
 * run. An action and the picture of its effect are separate steps, so that the loop can deliver
 * events in between.
 */
#include "RenderOnDisplay.h"
#include "RenderScenes.h"
#include "editor/KeyEditor.h"
#include "editor/PresetMenu.h"
#include "editor/SavePresetDialog.h"
#include "kit/KitGraphics.h"
#include "kit/LookAndFeel.h"
#include "processor/KeyProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
// Waited after every step. Each theme adds 26 steps, so the two together take at least 52 * 0.25 =
// 13 seconds.
constexpr int settleMs = 250;

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}

// The centre of the bounds is where the pointer goes: for "reset" that is (283, 664). The bounds
// are written out by hand, so they must follow when the layout moves.
struct Control
{
    const char* name;
    juce::Rectangle<int> bounds; // design units
};

// The controls of the window, where the layout puts them.
const Control controls[] {
    { "reset", { 240, 646, 86, 36 } },
    { "copy", { 334, 646, 112, 36 } },
    { "send", { 872, 646, 198, 36 } },
    { "source", { 30, 646, 200, 36 } },
    { "orb", { 928, 380, 144, 144 } },
    { "preset", { 788, 24, 170, 32 } },
    { "theme", { 966, 24, 62, 32 } },
    { "menu", { 1036, 24, 34, 32 } },
};

// One window on the desktop with the kit's look, showing a confirmed key; a chain of steps
// run one after another on the message loop, each some time after the last so that the
// window system has delivered the pointer moves and focus changes.
class DisplaySession
{
public:
    // Leaves the window open and already ticked 45 times, so that the first picture shows a
    // settled state.
    DisplaySession (const juce::File& folder, bool light)
        : outDir (folder)
    {
        vyr::lightTheme.store (light);
        KeyEditor::installAccentColours();
        vyr::applyThemeColours (lookAndFeel);

        content = std::make_unique<KeyContent> (processor, nullptr);
        content->setLookAndFeel (&lookAndFeel);
        // The first scene is the one with a confirmed key; reordering the scenes would change what
        // all these pictures show.
        const auto snapshot = makeRenderScenes().front().snapshot;
        content->setResultReader ([snapshot] (KeySnapshot& out)
                                  { out = snapshot; });
        content->setTopLeftPosition (40, 40);
        content->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        content->setVisible (true);

        for (int i = 0; i < 45; ++i)
            content->tick();
    }

    ~DisplaySession()
    {
        content->setLookAndFeel (nullptr);
    }

    // Set by save and never cleared, so one bad picture marks the session while the remaining
    // steps still run.
    bool failed = false;

    // Ticks once more first, so the picture takes in what the pointer did since the last step.
    juce::Image shot()
    {
        content->tick();
        return content->createComponentSnapshot (content->getLocalBounds(), true, 1.0f);
    }

    // A null image counts as a failure too; that is how a menu or dialog that did not open gets
    // reported.
    void save (const juce::Image& image, const juce::String& name)
    {
        const auto file = outDir.getChildFile (name);

        if (image.isNull() || ! writePng (image, file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << std::endl;
            failed = true;
            return;
        }

        std::cout << file.getFullPathName() << std::endl;
    }

    // Moves the real pointer there and tells the window at once, as its motion event would.
    void hover (juce::Point<int> designPoint)
    {
        // The system call wants screen coordinates, while the event below takes coordinates within
        // the window. The content is itself the desktop window, so design points serve directly.
        juce::Desktop::setMousePosition (content->localPointToGlobal (designPoint));

        if (auto* peer = content->getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                    designPoint.toFloat(),
                                    juce::ModifierKeys(),
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
    }

    // Finds the popup menu as the visible desktop component that is not the given window, so it
    // relies on no third window being open. Returns nullptr when there is none.
    static juce::Component* otherWindow (const juce::Component* besides)
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = desktop.getComponent (i); c != besides && c->isVisible())
                return c;

        return nullptr;
    }

    // Points at the n-th row of the open menu (counting its header as row 0).
    void hoverMenuItem (int row)
    {
        if (auto* menu = otherWindow (content.get()))
        {
            int seen = 0;
            // The count rises only for visible children taller than 4 pixels, because the && stops
            // earlier for the others. Row 2 is thus the third child that passes.
            for (auto* item : menu->getChildren())
                if (item->isVisible() && item->getHeight() > 4 && seen++ == row)
                    juce::Desktop::setMousePosition (item->getScreenBounds().getCentre());
        }
    }

    juce::Image menuShot()
    {
        auto* menu = otherWindow (content.get());
        return menu != nullptr ? menu->createComponentSnapshot (menu->getLocalBounds(), true, 1.0f) : juce::Image();
    }

    void showSaveDialog()
    {
        // The point (10, 10) lies outside all the listed controls, so none of them stays hovered
        // behind the dialog.
        hover ({ 10, 10 });
        showSavePresetDialog (processor.presets, content.get(), {});
    }

    // The window with the dialog drawn where it sits on the screen.
    juce::Image dialogOverWindow()
    {
        auto* dialog = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());

        if (dialog == nullptr)
            return {};

        auto image = shot();
        // A dialog at (140, 160) over a window at (40, 40) is drawn at (100, 120). Parts reaching
        // beyond the window are cut off.
        const auto offset = dialog->getScreenPosition() - content->getScreenPosition();
        juce::Graphics g (image);
        g.drawImageAt (dialog->createComponentSnapshot (dialog->getLocalBounds(), true, 1.0f), offset.x, offset.y);
        return image;
    }

    // Declaration order matters: members die in reverse, so the content goes before the look and
    // the processor it uses.
    juce::File outDir;
    KeyProcessor processor;
    vyr::vyr_default::LookAndFeel lookAndFeel;
    std::unique_ptr<KeyContent> content;
};

using Steps = std::vector<std::function<void()>>;

// Runs one step and schedules the next by timer, so each step returns to the message loop instead
// of nesting. The lambda's shared pointer keeps the list alive between steps. After the last step
// it stops the loop, which lets renderOnDisplay return.
void runSteps (std::shared_ptr<Steps> steps, size_t next)
{
    if (next >= steps->size())
    {
        juce::MessageManager::getInstance()->stopDispatchLoop();
        return;
    }

    (*steps)[next]();
    juce::Timer::callAfterDelay (settleMs, [steps, next]
                                 { runSteps (steps, next + 1); });
}

// Only appends; nothing runs yet. The session and the flag are captured by reference, so both must
// outlive the loop, while the control, the theme and the folder are copied because they are gone
// or changed by the time a step runs.
void addSessionSteps (Steps& steps, std::unique_ptr<DisplaySession>& s, const juce::File& outDir, bool light, bool& failed)
{
    const juce::String theme = light ? "light" : "dark";

    steps.push_back ([&s, outDir, light]
                     { s = std::make_unique<DisplaySession> (outDir, light); });
    steps.push_back ([] {}); // the window appears

    for (const auto& control : controls)
    {
        steps.push_back ([&s, control]
                         { s->hover (control.bounds.getCentre()); });
        steps.push_back ([&s, control, theme]
                         { s->save (s->shot(), juce::String ("hover-") + control.name + "-" + theme + ".png"); });
    }

    // The pointer leaves the last control before the menu opens, and the menu has a full pause to
    // appear before a row is looked up.
    steps.push_back ([&s]
                     { s->hover ({ 10, 10 }); s->content->openPresetMenu(); });
    steps.push_back ([&s]
                     { s->hoverMenuItem (2); });
    steps.push_back ([&s, theme]
                     { s->save (s->menuShot(), "menu-" + theme + ".png"); });
    // The menu must be gone before the dialog opens, or it would stay on the desktop beside it.
    steps.push_back ([]
                     { juce::PopupMenu::dismissAllActiveMenus(); });
    steps.push_back ([&s]
                     { s->showSaveDialog(); });
    steps.push_back ([&s, theme]
                     { s->save (s->dialogOverWindow(), "dialog-" + theme + ".png"); });
    steps.push_back ([]
                     { juce::ModalComponentManager::getInstance()->cancelAllModalComponents(); });
    // The flag is read before the session is destroyed, and the || keeps a failure from the
    // earlier theme. The window closes here, ahead of the next theme's session.
    steps.push_back ([&s, &failed]
                     { failed = failed || s->failed; s.reset(); });
}
} // namespace

bool renderOnDisplay (const juce::File& outDir)
{
    bool failed = false;
    std::unique_ptr<DisplaySession> session;
    auto steps = std::make_shared<Steps>();

    for (const bool light : { false, true })
        addSessionSteps (*steps, session, outDir, light, failed);

    // The first step runs right here, before the loop starts; the timers need the loop for all the
    // others.
    runSteps (steps, 0);
    juce::MessageManager::getInstance()->runDispatchLoop();
    return ! failed;
}
