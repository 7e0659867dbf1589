// views-gallery [output folder]: writes one PNG per view or control state and theme, drawn
// at twice the design size over the window's background colour.

#include "../common/UnnamedDisplay.h"
#include "display/DisplayState.h"
#include "display/Glow.h"
#include "editor/GlassButton.h"
#include "editor/GlassSource.h"
#include "editor/OrbButton.h"
#include "kit/Theme.h"
#include "processor/KeyProcessor.h"
#include "processor/ParameterLayout.h"
#include "views/HelixView.h"
#include "views/OrbitView.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <iostream>

namespace
{
// Used for both the image size and the drawing transform; the two must agree or the component
// would not fill its picture.
constexpr float pixelScale = 2.0f;

// Turns a component into a PNG file and counts the successes. The folder has to exist before the
// first save, and the count gives main its exit status.
struct Gallery
{
    juce::File folder;
    int written = 0;

    void save (juce::Component& component, const juce::String& name, bool light)
    {
        juce::Image image (juce::Image::ARGB,
                           juce::roundToInt ((float) component.getWidth() * pixelScale),
                           juce::roundToInt ((float) component.getHeight() * pixelScale),
                           true);
        {
            // The inner scope ends the Graphics object before the image is encoded, so that all
            // drawing has reached the pixels.
            juce::Graphics g (image);
            // Painting a component by itself leaves out the window behind it, so the background is
            // laid down first; transparent parts then look as they do in the window.
            g.fillAll (juce::Colour (light ? 0xfff4f1fbu : 0xff05030cu));
            g.addTransform (juce::AffineTransform::scale (pixelScale));
            component.paintEntireComponent (g, true);
        }

        const auto file = folder.getChildFile (name + (light ? "-light" : "-dark") + ".png");
        // An existing file would be opened at its end and the new picture appended to the old, so
        // it is removed first.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        if (stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream))
            ++written;
        else
            std::cerr << "could not write " << file.getFullPathName() << "\n";
    }
};

// Entries beyond the snapshot's capacity are dropped silently. Sections are stored in call order,
// so callers add them by rising start time.
void addSection (KeySnapshot& snapshot, float startSeconds, int key)
{
    if (snapshot.orbitCount < KeySnapshot::maxOrbitEntries)
        snapshot.orbit[snapshot.orbitCount++] = { startSeconds, key };
}

// The base for all the states here. Clock and spin are fixed numbers instead of the real time, so
// each run draws the same moment.
DisplayState searchingState (float activeSeconds)
{
    DisplayState state;
    state.clockSeconds = 3.4;
    state.spinPhase = 0.35;
    state.snapshot.activeSeconds = activeSeconds;
    return state;
}

// Sets hasKey along with the snapshot's key, as the display state holds the two separately.
// Callers pass 5.0 for a key shown for a while and a small value to catch the reveal.
DisplayState keyState (int key, double revealSeconds)
{
    DisplayState state = searchingState (42.0f);
    state.snapshot.key = key;
    state.snapshot.confirmed = true;
    state.hasKey = true;
    state.revealSeconds = revealSeconds;
    return state;
}

using StateList = std::vector<std::pair<juce::String, DisplayState>>;

// The first of each pair becomes the file name: "orbit-empty" is saved as "orbit-empty-dark.png"
// and "orbit-empty-light.png".
StateList orbitStates()
{
    StateList states;
    states.push_back ({ "orbit-empty", searchingState (0.0f) });

    auto paused = searchingState (0.0f);
    paused.listening = false;
    states.push_back ({ "orbit-paused", paused });

    states.push_back ({ "orbit-start", searchingState (0.06f) });
    states.push_back ({ "orbit-tracing", searchingState (12.0f) });

    auto sections = searchingState (40.0f);
    addSection (sections.snapshot, 0.0f, -1);
    addSection (sections.snapshot, 9.5f, 7);
    addSection (sections.snapshot, 24.0f, 16);
    states.push_back ({ "orbit-sections", sections });

    auto longSong = searchingState (215.0f);
    longSong.clockSeconds = 80.0;
    // Fills the snapshot to its capacity. The keys repeat every five entries as -1, 4, 9, 14, 19,
    // so neighbours differ and spans without a key are included. With 48 entries the last starts
    // at 47 * 4.4 = 206.8 s, within the 215 active seconds.
    for (int i = 0; i < KeySnapshot::maxOrbitEntries; ++i)
        addSection (longSong.snapshot, (float) i * 4.4f, (i * 5) % 25 - 1);
    states.push_back ({ "orbit-48-sections", longSong });

    auto late = searchingState (190.0f);
    addSection (late.snapshot, 0.0f, 0);
    // 187.9 s is 3 min 7.9 s, so a time label that rounds instead of cutting off would read 3:08,
    // not the 3:07 of the picture's name.
    addSection (late.snapshot, 187.9f, 21);
    states.push_back ({ "orbit-section-3m07", late });
    return states;
}

StateList helixStates()
{
    StateList states;

    auto paused = searchingState (0.0f);
    paused.listening = false;
    states.push_back ({ "helix-paused", paused });

    auto searching = searchingState (8.0f);
    const float profile[12] { 0.9f, 0.1f, 0.62f, 0.2f, 0.8f, 0.5f, 0.1f, 1.0f, 0.3f, 0.66f, 0.2f, 0.45f };
    std::copy (std::begin (profile), std::end (profile), std::begin (searching.snapshot.chroma));
    states.push_back ({ "helix-searching", searching });

    auto c = keyState (0, 5.0);
    c.spinPhase = 0.0;
    states.push_back ({ "helix-c-major", c });
    // A thirtieth of a second into the reveal, where the other key pictures stand at 5 s.
    states.push_back ({ "helix-reveal-burst", keyState (7, 1.0 / 30.0) });

    auto a = keyState (21, 5.0);
    a.spinPhase = 1.3;
    states.push_back ({ "helix-a-minor", a });
    states.push_back ({ "helix-eb-minor", keyState (15, 5.0) });
    return states;
}

StateList orbStates()
{
    StateList states;
    auto searching = searchingState (12.3f);
    searching.clockSeconds = 0.3;
    states.push_back ({ "orb-searching", searching });
    states.push_back ({ "orb-locked", keyState (9, 5.0) });

    // Keeps its key while not listening, which sets it apart from the paused orbit and helix
    // states that have none.
    auto paused = keyState (9, 5.0);
    paused.listening = false;
    states.push_back ({ "orb-paused", paused });
    return states;
}

template <typename View>
void saveStates (Gallery& gallery, const StateList& states, int width, int height, bool light)
{
    for (const auto& [name, shown] : states)
    {
        // The view takes a pointer to a state it may change, so it gets a copy of the const list
        // entry. The copy is declared first and so outlives the view, and a new view for each
        // state carries nothing over.
        DisplayState state = shown;
        View view (&state);
        view.setSize (width, height);
        gallery.save (view, name, light);
    }
}

void saveControls (Gallery& gallery, bool light)
{
    // Declared before the control that is built on its parameters, so that it is destroyed after
    // it.
    KeyProcessor processor;
    GlassSource source (processor.parameters);
    source.setSize (200, 36);
    auto& parameter = *processor.parameters.getParameter (parameterIds::source);

    for (int choice = 0; choice < 3; ++choice)
    {
        // The host-side setter expects a value from 0 to 1, so the choice's index is converted
        // first. The file name then comes from the parameter's own text, which gives each choice
        // its picture.
        parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) choice));
        gallery.save (source, "source-" + parameter.getCurrentValueAsText().toLowerCase(), light);
    }

    GlassButton reset ("RESET", false);
    reset.setSize (86, 36);
    gallery.save (reset, "button-reset", light);

    GlassButton copy ("COPY KEY", false);
    copy.setSize (112, 36);
    gallery.save (copy, "button-copy", light);

    GlassButton send (juce::String::fromUTF8 ("SEND TO VYR-TUNE  \xe2\x9c\xa6"), true);
    send.setSize (198, 36);
    gallery.save (send, "button-send", light);
}

// Every view and control at its place on the 1100 x 700 canvas, as the window shows them.
void saveLayout (Gallery& gallery, const juce::String& name, DisplayState state, bool light)
{
    KeyProcessor processor;
    // Declared before its children, so they are destroyed first and take themselves out of a
    // canvas that still exists.
    juce::Component canvas;
    canvas.setSize (1100, 700);

    HelixView helix (&state);
    OrbitView orbitView (&state);
    OrbButton orb (&state);
    GlassSource source (processor.parameters);
    GlassButton reset ("RESET", false);
    GlassButton copy ("COPY KEY", false);
    GlassButton send (juce::String::fromUTF8 ("SEND TO VYR-TUNE  \xe2\x9c\xa6"), true);

    // The order here is the drawing order, as later children lie on top. The orb covers x 928 to
    // 1072 and y 380 to 524 and so overlaps the helix, which reaches 1060 and 502; listed before
    // the helix, it would be painted over there.
    const std::pair<juce::Component*, juce::Rectangle<int>> places[] {
        { &helix, { 420, 62, 640, 440 } },
        { &orbitView, { 30, 538, 1040, 96 } },
        { &orb, { 928, 380, 144, 144 } },
        { &source, { 30, 646, 200, 36 } },
        { &reset, { 240, 646, 86, 36 } },
        { &copy, { 334, 646, 112, 36 } },
        { &send, { 872, 646, 198, 36 } },
    };

    for (auto [child, bounds] : places)
    {
        canvas.addAndMakeVisible (child);
        child->setBounds (bounds);
    }

    gallery.save (canvas, name, light);
}

void saveLayouts (Gallery& gallery, bool light)
{
    // The last section has the same key as the state, 21, and starts at 19 s, inside keyState's 42
    // active seconds, so orbit and helix tell the same story.
    auto song = keyState (21, 5.0);
    addSection (song.snapshot, 0.0f, -1);
    addSection (song.snapshot, 6.0f, 0);
    addSection (song.snapshot, 19.0f, 21);
    saveLayout (gallery, "layout-key", song, light);
    saveLayout (gallery, "layout-searching", searchingState (0.1f), light);
}
} // namespace

int main (int argc, char** argv)
{
    stayOffUnnamedDisplays();
    juce::ScopedJuceInitialiser_GUI juce;
    // Holds the shared glow cache for the whole run. Without this the cache would be freed
    // whenever its last user went, and built again for a later view. It comes after JUCE's
    // start-up and is released before the shutdown.
    juce::SharedResourcePointer<GlowCache> glowCache;

    Gallery gallery { juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "views-gallery") };
    gallery.folder.createDirectory();

    for (bool light : { false, true })
    {
        // Set before any view of this pass is made; the components are built anew for each theme.
        vyr::lightTheme.store (light);
        saveStates<OrbitView> (gallery, orbitStates(), 1040, 96, light);
        saveStates<HelixView> (gallery, helixStates(), 640, 440, light);
        saveStates<OrbButton> (gallery, orbStates(), 144, 144, light);
        saveControls (gallery, light);
        saveLayouts (gallery, light);
    }

    std::cout << gallery.written << " images in " << gallery.folder.getFullPathName() << "\n";
    // Fails only when not a single image was written; save names each file it could not write on
    // stderr.
    return gallery.written > 0 ? 0 : 1;
}
