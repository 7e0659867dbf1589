/*
 * Turns a plug-in bundle on disk into an instance through JUCE's format classes. Both loaders
 * check that the bundle folder exists, work out what their format knows a plug-in by (a path for
 * VST3, a URI for LV2) and pass it to instantiate, which looks up the descriptions and creates the
 * first. A null result means failure, with the reason in the caller's error string.
 */
#include "HostedPlugin.h"

namespace
{
// JUCE's VST3 hosting opens a bundle on Linux and macOS, but on Windows the module inside
// it, which carries the bundle's name.
juce::File vst3ModuleOf (const juce::File& bundle)
{
#if JUCE_WINDOWS
    // Example.vst3 becomes Example.vst3/Contents/x86_64-win/Example.vst3, so renaming only the
    // outer folder breaks the path.
    return bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());
#else
    return bundle;
#endif
}
} // namespace

PluginLoader::PluginLoader() = default;

std::unique_ptr<juce::AudioPluginInstance> PluginLoader::loadVst3 (const juce::File& bundle,
                                                                   double sampleRate,
                                                                   int blockSize,
                                                                   juce::String& error)
{
    if (! bundle.isDirectory())
    {
        error = "no VST3 bundle at " + bundle.getFullPathName();
        return {};
    }

    return instantiate (vst3, vst3ModuleOf (bundle).getFullPathName(), sampleRate, blockSize, error);
}

std::unique_ptr<juce::AudioPluginInstance> PluginLoader::loadLv2 (const juce::File& bundle,
                                                                  const juce::String& uri,
                                                                  double sampleRate,
                                                                  int blockSize,
                                                                  juce::String& error)
{
    if (! bundle.isDirectory())
    {
        error = "no LV2 bundle at " + bundle.getFullPathName();
        return {};
    }

    // LV2 plug-ins are found by URI among the bundles on the search path.
    lv2.searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), false, false);
    // The search above has to come first, as it makes the bundle known to the format. It covers
    // the parent folder, so neighbouring bundles are found too and the URI alone picks the
    // plug-in.
    return instantiate (lv2, uri, sampleRate, blockSize, error);
}

std::unique_ptr<juce::AudioPluginInstance> PluginLoader::instantiate (juce::AudioPluginFormat& format,
                                                                      const juce::String& fileOrIdentifier,
                                                                      double sampleRate,
                                                                      int blockSize,
                                                                      juce::String& error)
{
    juce::OwnedArray<juce::PluginDescription> found;
    // One file can describe several plug-ins; only the first is used below.
    format.findAllTypesForFile (found, fileOrIdentifier);

    if (found.isEmpty())
    {
        error = format.getName() + " found no plug-in in " + fileOrIdentifier;
        return {};
    }

    // found owns the descriptions and deletes them on return, so the instance is created while
    // they still exist.
    return format.createInstanceFromDescription (*found.getFirst(), sampleRate, blockSize, error);
}
