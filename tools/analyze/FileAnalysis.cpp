/*
 * Analyses one audio file by playing it through a KeyProcessor without a host. analyseFile opens
 * the decoder first, because the processor's bus layout and sample rate come from the file.
 * feedWholeFile then decodes large chunks, and processChunk cuts them into host-sized blocks until
 * the decoder reports the end or an error. The result is read from the engine once, after the last
 * block, and only if the whole file was decoded.
 */
#include "FileAnalysis.h"

#include "AudioFileDecoder.h"
#include "processor/KeyProcessor.h"

namespace
{
constexpr int hostBlockSize = 512;
// 32768 frames per read. As a multiple of the block size, a full chunk divides into 64 whole
// blocks with no short one in the middle of the file.
constexpr int decodeChunkFrames = 64 * hostBlockSize;

// The parameter takes values from 0 to 1, so the plain value is converted first. An id the
// processor does not have is ignored.
void setPlainValue (KeyProcessor& processor, const char* parameterId, float plainValue)
{
    if (auto* parameter = processor.parameters.getParameter (parameterId))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Mono files get a mono bus; anything wider a stereo bus fed from the first two channels,
// as a stereo insert on the front pair would hear it.
int prepareProcessor (KeyProcessor& processor, const AudioFileDecoder& decoder, SourceMode source)
{
    const bool mono = decoder.getNumChannels() == 1;
    const auto channelSet = mono ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet);
    layout.outputBuses.add (channelSet);
    processor.setBusesLayout (layout);

    setPlainValue (processor, "source", (float) static_cast<int> (source));
    setPlainValue (processor, "listen", 1.0f);

    // Records the rate and block size that getSampleRate() and getBlockSize() return; calling
    // prepareToPlay directly does not set them.
    processor.setRateAndBufferSizeDetails (decoder.getSampleRate(), hostBlockSize);
    processor.prepareToPlay (decoder.getSampleRate(), hostBlockSize);
    return mono ? 1 : 2;
}

// Each step is handed on as it happens, so nothing grows with the file's length.
void followTrace (KeyProcessor& processor, const std::function<void (const TraceStep&)>& onTraceStep)
{
    // Both captures are references, so the observer must be removed before the callback goes away;
    // analyseFile does this after feeding.
    processor.engine.setPublicationObserver ([&processor, &onTraceStep] (const KeySnapshot& snapshot)
                                             { onTraceStep ({ snapshot, processor.engine.getInputSampleCount() }); });
}

void processChunk (KeyProcessor& processor, juce::AudioBuffer<float>& chunk, int channels, int frames)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < frames; start += hostBlockSize)
    {
        // Refers to the chunk's own samples instead of copying them. The last block may be
        // shorter: 1000 frames give blocks of 512 and 488.
        juce::AudioBuffer<float> block (chunk.getArrayOfWritePointers(), channels, start, juce::jmin (hostBlockSize, frames - start));
        processor.processBlock (block, midi);
    }
}

bool feedWholeFile (KeyProcessor& processor, AudioFileDecoder& decoder, int channels, FileAnalysis& analysis, std::atomic<float>* progress)
{
    juce::AudioBuffer<float> chunk;
    juce::int64 framesDone = 0;
    // At least 1, so that a reported length of 0 does not lead to a division by zero in the
    // progress.
    const auto totalFrames = juce::jmax ((juce::int64) 1, decoder.getLengthInFrames());

    for (;;)
    {
        const int frames = decoder.readNext (chunk, decodeChunkFrames);

        if (frames < 0)
        {
            analysis.error = decoder.getError();
            return false;
        }

        if (frames == 0)
            break;

        processChunk (processor, chunk, channels, frames);
        framesDone += frames;

        if (progress != nullptr)
            progress->store ((float) ((double) framesDone / (double) totalFrames));
    }

    // Counts the frames really decoded, which may differ from the length the decoder reported.
    analysis.durationSeconds = (double) framesDone / decoder.getSampleRate();
    return true;
}
} // namespace

FileAnalysis analyseFile (const juce::String& path, const AnalysisSettings& settings, std::atomic<float>* progress)
{
    FileAnalysis analysis;
    analysis.file = path;

    AudioFileDecoder decoder;

    if (! decoder.open (juce::File::getCurrentWorkingDirectory().getChildFile (path)))
    {
        analysis.error = decoder.getError();
        return analysis;
    }

    KeyProcessor processor;
    const int channels = prepareProcessor (processor, decoder, settings.source);

    if (settings.onTraceStep)
        followTrace (processor, settings.onTraceStep);

    analysis.succeeded = feedWholeFile (processor, decoder, channels, analysis, progress);
    processor.engine.setPublicationObserver (nullptr);

    if (analysis.succeeded)
        processor.engine.readSnapshot (analysis.result);

    // Also reached when decoding failed part-way, so a file that was opened ends at 1 either way.
    if (progress != nullptr)
        progress->store (1.0f);

    return analysis;
}
