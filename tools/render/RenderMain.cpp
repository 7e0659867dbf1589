/*
 * Draws the editor's scenes off screen, writes them as PNG files, and then adds the pictures that
 * need a display. Each scene gets a fresh processor and content, a fixed result to show and a
 * number of ticks to advance before its picture is taken. main stops with status 1 at the first
 * file it cannot write.
 */
#include "../common/UnnamedDisplay.h"
#include "RenderOnDisplay.h"
#include "RenderScenes.h"
#include "editor/KeyEditor.h"
#include "kit/KitGraphics.h"
#include "processor/KeyProcessor.h"
#include "processor/ParameterLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
void setListening (KeyProcessor& processor, bool listening)
{
    if (auto* listen = processor.parameters.getParameter (parameterIds::listen))
        listen->setValueNotifyingHost (listening ? 1.0f : 0.0f);
}

juce::Image renderScene (const RenderScene& scene)
{
    KeyProcessor processor;
    setListening (processor, scene.listening);
    // The theme is global and keeps its value after a scene, so each one sets it before its
    // content is built.
    vyr::lightTheme.store (scene.light);
    KeyEditor::installAccentColours();

    KeyContent content (processor, {});
    // The reader owns a copy of the result and hands out the same one on each read, however many
    // ticks run.
    const auto snapshot = scene.snapshot;
    content.setResultReader ([snapshot] (KeySnapshot& out)
                             { out = snapshot; });
    content.setBounds (0, 0, KeyContent::designWidth, KeyContent::designHeight);

    for (int i = 0; i < scene.ticks; ++i)
    {
        // Leaves six ticks for the toast to appear: with 45 ticks it is shown at i = 39, and ticks
        // 39 to 44 follow. A scene with fewer than six ticks would not show it.
        if (scene.toast.isNotEmpty() && i == scene.ticks - 6)
            content.showToast (scene.toast);

        content.tick();
    }

    return content.createComponentSnapshot (content.getLocalBounds(), true, scene.scale);
}

// The logo's corner of a picture, enlarged 8 times pixel for pixel, to judge its edges.
juce::Image logoCloseUp (const juce::Image& picture, float scale)
{
    const auto area = juce::Rectangle<float> (26.0f, 26.0f, 84.0f, 28.0f) * scale;
    // Rounds outwards so that no edge is cut. At scale 0.6 the logo spans 15.6 to 32.4 vertically,
    // which takes rows 15 up to 33: 18 rows, enlarged to 144.
    const auto crop = picture.getClippedImage (area.getSmallestIntegerContainer());
    juce::Image big (juce::Image::ARGB, crop.getWidth() * 8, crop.getHeight() * 8, true);
    juce::Graphics g (big);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (crop, juce::AffineTransform::scale (8.0f));
    return big;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // FileOutputStream opens an existing file at its end, so an older picture would stay in front
    // of the new one.
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (! stream.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, stream);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vyr-key-render OUTDIR" << std::endl;
        return 2;
    }

    stayOffUnnamedDisplays();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto outDir = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (juce::CharPointer_UTF8 (argv[1])));

    if (! outDir.createDirectory())
    {
        std::cerr << "cannot create " << outDir.getFullPathName() << std::endl;
        return 1;
    }

    const auto write = [&outDir] (const juce::Image& image, const juce::String& name)
    {
        const auto file = outDir.getChildFile (name);
        const bool written = writePng (image, file);
        (written ? std::cout : std::cerr) << (written ? "" : "cannot write ") << file.getFullPathName() << std::endl;
        return written;
    };

    for (const auto& scene : makeRenderScenes())
    {
        const auto picture = renderScene (scene);

        if (! write (picture, scene.fileName))
            return 1;

        // Only scaled scenes get a close-up, under a name such as "logo-window-660-dark.png".
        if (scene.scale != 1.0f && ! write (logoCloseUp (picture, scene.scale), "logo-" + scene.fileName))
            return 1;
    }

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::cerr << "vyr-key-render: no display (DISPLAY is not set or cannot be opened): the hover, menu and "
                     "dialog pictures need one (run it under tests/editor/run-under-x.sh)"
                  << std::endl;
        // The off-screen pictures are already written, so a missing display counts as success.
        return 0;
    }

    return renderOnDisplay (outDir) ? 0 : 1;
}
