/*
 * Creates the plug-in for the host, and its editor bound to it.
 */
#include "plugin/KeyPlugin.h"

#include "editor/KeyEditor.h"

juce::AudioProcessorEditor* KeyPlugin::createEditor()
{
    return new KeyEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KeyPlugin();
}
