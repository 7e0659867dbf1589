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
    vyr::lightTheme.store (scene.light);
    KeyEditor::installAccentColours();

    KeyContent content (processor, {});
    const auto snapshot = scene.snapshot;
    content.setResultReader ([snapshot] (KeySnapshot& out)
                             { out = snapshot; });
    content.setBounds (0, 0, KeyContent::designWidth, KeyContent::designHeight);

    for (int i = 0; i < scene.ticks; ++i)
    {
        if (scene.toast.isNotEmpty() && i == scene.ticks - 6)
            content.showToast (scene.toast);

        content.tick();
    }

    return content.createComponentSnapshot (content.getLocalBounds(), true, 1.0f);
}

bool writePng (const juce::Image& image, const juce::File& file)
{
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

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto outDir = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (juce::CharPointer_UTF8 (argv[1])));

    if (! outDir.createDirectory())
    {
        std::cerr << "cannot create " << outDir.getFullPathName() << std::endl;
        return 1;
    }

    for (const auto& scene : makeRenderScenes())
    {
        const auto file = outDir.getChildFile (scene.fileName);

        if (! writePng (renderScene (scene), file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << std::endl;
            return 1;
        }

        std::cout << file.getFullPathName() << std::endl;
    }

    return 0;
}
