/*
 * Drives a plug-in as a host does and checks that the audio comes back bit for bit. runPassThrough
 * cuts one generated signal into the case's blocks; before each block ParameterMoves applies the
 * changes that are due, then the plug-in works in place on a copy, and compareBlock holds the
 * result against the untouched input at the same position. The first mismatch ends the run.
 * Latency is not allowed for, so a delayed signal counts as different.
 */
#include "PassThroughRun.h"

#include "ParameterSummary.h"
#include "TestSignal.h"

#include <cstring>

namespace
{
// Host-side moves of both parameters during a run: listening off and on again, and
// a different source, as a user or an automation lane would.
struct ParameterMoves
{
    // A parameter the plug-in does not have stays null, and its moves are then skipped and not
    // counted.
    explicit ParameterMoves (juce::AudioPluginInstance& plugin)
        : listen (findHostedParameter (plugin, "Listen"))
        , source (findHostedParameter (plugin, "Source"))
    {
    }

    // progress is the share of the signal already played. A move happens at the first block
    // starting at or after its point: with four equal blocks, listening goes off at 0.5, and at
    // 0.75 the source changes and listening comes back on, in that order.
    int apply (double progress)
    {
        int changes = 0;
        changes += moveAt (progress, 0.50, listen, 0.0f);
        changes += moveAt (progress, 0.60, source, 1.0f);
        changes += moveAt (progress, 0.75, listen, 1.0f);
        return changes;
    }

    void restoreDefaults()
    {
        for (auto* parameter : { listen, source })
            if (parameter != nullptr)
                parameter->setValue (parameter->getDefaultValue());
    }

private:
    int moveAt (double progress, double when, juce::AudioProcessorParameter* parameter, float value)
    {
        // done remembers the points already handled, so a move is made once although progress
        // stays beyond it. The point itself is the key, so two moves must not share one.
        if (parameter == nullptr || progress < when || done.contains (when))
            return 0;

        done.add (when);
        parameter->setValue (value);
        return 1;
    }

    juce::AudioProcessorParameter* listen;
    juce::AudioProcessorParameter* source;
    juce::Array<double> done;
};

bool sameBits (float a, float b)
{
    // Stricter than ==, which treats 0.0 and -0.0 as equal; a NaN, on the other hand, matches
    // itself when its bits are the same.
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

void compareBlock (const juce::AudioBuffer<float>& input, int start, const juce::AudioBuffer<float>& output, int numChannels, int numSamples, PassThroughResult& result)
{
    for (int channel = 0; channel < numChannels && result.identical; ++channel)
    {
        // input holds the whole signal and is read from start, while output holds just the current
        // block and is read from 0.
        const auto* expected = input.getReadPointer (channel, start);
        const auto* actual = output.getReadPointer (channel);

        for (int i = 0; i < numSamples; ++i)
        {
            if (! sameBits (expected[i], actual[i]))
            {
                result.identical = false;
                result.mismatchChannel = channel;
                result.mismatchSample = start + i;
                result.expected = expected[i];
                result.actual = actual[i];
                return;
            }
        }
    }

    // Counts positions, not channels: a matching stereo block of 512 adds 512. A block with a
    // mismatch returns before this.
    result.samplesCompared += numSamples;
}
} // namespace

juce::String PassThroughResult::describe() const
{
    juce::String text;
    text << blocksProcessed << " blocks (" << zeroSampleBlocks << " empty), "
         << (int) samplesCompared << " samples compared, " << parameterChanges << " parameter changes";

    if (! identical)
        text << "; channel " << mismatchChannel << " sample " << (int) mismatchSample
             << " came out as " << juce::String (actual, 9) << " instead of " << juce::String (expected, 9);

    return text;
}

PassThroughResult runPassThrough (juce::AudioPluginInstance& plugin, const PassThroughCase& testCase)
{
    // Input and output share one buffer, so it needs the channels of the larger side: 2 for a
    // plug-in with 1 in and 2 out.
    const int numChannels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    const int numOutputs = plugin.getTotalNumOutputChannels();
    const int totalSamples = (int) (testCase.seconds * testCase.sampleRate);
    const auto input = makeWideRangeSignal (numChannels, totalSamples, testCase.sampleRate);

    juce::AudioBuffer<float> block (numChannels, testCase.maxBlockSize);
    juce::MidiBuffer midi;
    ParameterMoves moves (plugin);
    PassThroughResult result;

    plugin.setNonRealtime (false);
    plugin.prepareToPlay (testCase.sampleRate, testCase.maxBlockSize);

    for (int position = 0, index = 0; position < totalSamples && result.identical; ++index)
    {
        // The sizes are used in turn and start over at the end. The list must not be empty and
        // needs a size above 0, because an empty block leaves position where it is.
        const int wanted = testCase.blockSizes[(size_t) index % testCase.blockSizes.size()];
        const int numSamples = juce::jmin (wanted, testCase.maxBlockSize, totalSamples - position);

        result.parameterChanges += moves.apply ((double) position / totalSamples);

        // The last argument keeps the memory already allocated, so changing sizes does not
        // reallocate. The block is then filled afresh, as the previous output is still in it.
        block.setSize (numChannels, numSamples, false, false, true);
        for (int channel = 0; channel < numChannels; ++channel)
            block.copyFrom (channel, 0, input, channel, position, numSamples);

        midi.clear();
        plugin.processBlock (block, midi);

        compareBlock (input, position, block, numOutputs, numSamples, result);
        ++result.blocksProcessed;
        result.zeroSampleBlocks += numSamples == 0 ? 1 : 0;
        position += numSamples;
    }

    // Reached after a mismatch too, so the next case finds the plug-in released and both
    // parameters at their defaults.
    plugin.releaseResources();
    moves.restoreDefaults();
    return result;
}
