// vyr-plugin-host: loads the VST3 or LV2 we ship through JUCE's plug-in hosting and
// reports what a host sees, and makes and compares the WAV files of the tests that
// play audio through other hosts.
//
//   vyr-plugin-host describe vst3 <bundle.vst3>
//   vyr-plugin-host describe lv2 <bundle.lv2> <uri>
//   vyr-plugin-host make-bursts <out.wav> [sample rate]
//   vyr-plugin-host compare <reference.wav> <recording.wav> <max level error dB> <min correlation>
//   vyr-plugin-host saved-state <file a host saved>
//   vyr-plugin-host same-samples <reference.wav> <rendering.wav>
//
// Exit status 0 on success, 1 when a check fails, 2 on bad usage.

#include "HostedPlugin.h"
#include "ParameterSummary.h"
#include "PassThroughCases.h"
#include "RecordingComparison.h"
#include "SampleComparison.h"
#include "SavedState.h"
#include "TestSignal.h"
#include "WavFiles.h"

#include <iostream>

namespace
{
// Returns the bad-usage status itself, so a command can end with "return usage()". The text goes
// to stderr, which keeps stdout for results.
int usage()
{
    std::cerr << "usage: vyr-plugin-host describe vst3 <bundle> | describe lv2 <bundle> <uri>\n"
                 "       vyr-plugin-host make-bursts <out.wav> [sample rate]\n"
                 "       vyr-plugin-host compare <reference.wav> <recording.wav> <max dB> <min correlation>\n"
                 "       vyr-plugin-host saved-state <file>\n"
                 "       vyr-plugin-host same-samples <reference.wav> <rendering.wav>\n";
    return 2;
}

void printParameters (juce::AudioPluginInstance& plugin)
{
    for (const auto& parameter : summariseParameters (plugin))
        std::cout << "parameter \"" << parameter.name << "\" id \"" << parameter.id << "\" steps "
                  << parameter.numSteps << (parameter.isBoolean ? " boolean" : "") << " default "
                  << parameter.defaultValue << " texts [" << parameter.stepTexts.joinIntoString (", ") << "]\n";
}

// Runs all cases on the one loaded instance and goes on after a failure, so the output shows every
// rate and block size that breaks, not just the first. One differing case is enough for status 1.
int printPassThrough (juce::AudioPluginInstance& plugin)
{
    int failures = 0;
    for (const auto& testCase : standardPassThroughCases())
    {
        const auto result = runPassThrough (plugin, testCase);
        failures += result.identical ? 0 : 1;
        std::cout << (result.identical ? "identical" : "DIFFERENT") << " at " << testCase.sampleRate
                  << " Hz, max block " << testCase.maxBlockSize << ": " << result.describe() << "\n";
    }
    return failures == 0 ? 0 : 1;
}

// The plug-in's own state inside a file a host saved, as "name=value" lines.
int printSavedState (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // The load is tested first, so savedStateIn only sees bytes that were read. An unreadable file
    // and a file without a state both end as nullptr and share the message below.
    const auto state = file.loadFileAsData (bytes) ? savedStateIn (bytes) : nullptr;
    if (state == nullptr)
    {
        std::cerr << "no saved state of the plug-in in " << file.getFullPathName() << "\n";
        return 1;
    }

    // A parameter that the state lacks comes back as NaN and is printed as such; it does not
    // change the exit status.
    for (const auto* id : { "source", "listen" })
        std::cout << id << "=" << savedParameterValue (*state, id) << "\n";
    for (const auto* property : { "preset", "lastKey" })
        std::cout << property << "=" << state->getStringAttribute (property) << "\n";
    return 0;
}

int describe (const juce::StringArray& args)
{
    // Declared before the instance, so it is destroyed after it, since locals go in reverse order.
    // Swapping the two would break the loader's lifetime rule.
    PluginLoader loader;
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> plugin;

    // args still holds the command word, so "describe vst3 <bundle>" has size 3 and the LV2 form,
    // with its URI, has 4. Indexing a StringArray past its end gives an empty string, so a bare
    // "describe" matches neither branch and ends in usage.
    if (args[1] == "vst3" && args.size() == 3)
        plugin = loader.loadVst3 (juce::File (args[2]), 48000.0, 512, error);
    else if (args[1] == "lv2" && args.size() == 4)
        plugin = loader.loadLv2 (juce::File (args[2]), args[3], 48000.0, 512, error);
    else
        return usage();

    if (plugin == nullptr)
    {
        std::cerr << "could not load the plug-in: " << error << "\n";
        return 1;
    }

    std::cout << "loaded \"" << plugin->getName() << "\" with " << plugin->getTotalNumInputChannels() << " in, "
              << plugin->getTotalNumOutputChannels() << " out\n";
    printParameters (*plugin);
    // The lines above are only a report; once the plug-in has loaded, the pass-through check alone
    // decides the exit status.
    return printPassThrough (*plugin);
}

int makeBursts (const juce::StringArray& args)
{
    if (args.size() < 2 || args.size() > 3)
        return usage();

    // Text that is not a number reads as 0.0, so "make-bursts out.wav abc" falls below the lower
    // limit and ends in usage. Both limits themselves are accepted.
    const double sampleRate = args.size() == 3 ? args[2].getDoubleValue() : 48000.0;
    if (sampleRate < 8000.0 || sampleRate > 384000.0)
        return usage();

    return writeFloatWav (juce::File (args[1]), makeToneBursts (sampleRate), sampleRate) ? 0 : 1;
}

int compare (const juce::StringArray& args)
{
    if (args.size() != 5)
        return usage();

    const auto reference = readWav (juce::File (args[1]));
    const auto recording = readWav (juce::File (args[2]));
    // When neither file can be read, the message names the reference, as the recording is named
    // only if the reference was read.
    if (! reference || ! recording)
    {
        std::cerr << "cannot read " << (reference ? args[2] : args[1]) << "\n";
        return 1;
    }

    // compareRecording gets only the buffers and measures the lag in samples, so it could not
    // notice that the two rates differ; this has to be settled before the call.
    if (reference->sampleRate != recording->sampleRate)
    {
        std::cerr << "sample rates differ: " << reference->sampleRate << " and " << recording->sampleRate << "\n";
        return 1;
    }

    const auto comparison = compareRecording (reference->samples, recording->samples);
    const bool ok = comparison.matches (args[3].getDoubleValue(), args[4].getDoubleValue());
    std::cout << (ok ? "match: " : "NO MATCH: ") << comparison.describe() << "\n";
    return ok ? 0 : 1;
}
// Fails unless both files hold the same samples, bit for bit; a silent reference fails too,
// as it proves nothing.
int compareSamplesOf (const juce::StringArray& args)
{
    if (args.size() != 3)
        return usage();

    const auto reference = readWav (juce::File (args[1]));
    const auto rendering = readWav (juce::File (args[2]));
    if (! reference || ! rendering)
    {
        std::cerr << "cannot read " << (reference ? args[2] : args[1]) << "\n";
        return 1;
    }

    const auto comparison = compareSamples (reference->samples, rendering->samples);
    // Two all-zero files of equal shape are identical but have a peak of 0, so they print SILENT
    // and return 1. Any difference in samples, length or channel count prints DIFFERENT, even if
    // the reference is silent.
    const bool ok = comparison.identical && comparison.referencePeak > 0.0f;
    std::cout << (ok ? "identical: " : (comparison.identical ? "SILENT: " : "DIFFERENT: "))
              << comparison.describe (reference->samples, rendering->samples) << "\n";
    return ok ? 0 : 1;
}
} // namespace

int main (int argc, char* argv[])
{
    // Stays alive for the whole of main, because the plug-in hosting below relies on JUCE's
    // message manager. Being declared first, it is shut down last.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::StringArray args;
    // Starts at 1 to leave out the program's name, which makes args[0] the command. Without
    // arguments args[0] is an empty string, matches no command and leads to usage.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args[0] == "describe")
        return describe (args);
    if (args[0] == "make-bursts")
        return makeBursts (args);
    if (args[0] == "compare")
        return compare (args);
    if (args[0] == "same-samples")
        return compareSamplesOf (args);
    // The argument count is checked here because printSavedState takes a file, not the list.
    // getChildFile resolves a relative path against the working directory and keeps an absolute
    // one.
    if (args[0] == "saved-state" && args.size() == 2)
        return printSavedState (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]));

    return usage();
}
