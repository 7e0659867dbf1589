#include "analyzer/decode/FileAnalysis.h"

#include "analyzer/decode/AudioFileDecoder.h"
#include "analyzer/decode/MemoryReserve.h"
#include "engine/DownmixFeed.h"
#include "engine/KeyEngine.h"

#include <memory>
#include <new>

namespace
{
constexpr int hostBlockSize = 512;
constexpr int decodeChunkFrames = 64 * hostBlockSize;

// The engine as the plug-in runs it for a host: prepared at the file's rate, listening,
// with the chosen source, fed block by block with the mean of its input channels.
struct EngineRun
{
    EngineRun (double sampleRate, SourceMode source, int inputChannels)
        : channels (inputChannels)
    {
        engine.prepare (sampleRate);
        engine.setSourceMode (static_cast<int> (source));
    }

    void feed (const juce::AudioBuffer<float>& chunk, int frames) noexcept
    {
        // As in the plug-in's audio callback: denormals are flushed while analysing.
        juce::ScopedNoDenormals noDenormals;
        const float* pointers[2] = {};

        for (int start = 0; start < frames; start += hostBlockSize)
        {
            for (int channel = 0; channel < channels; ++channel)
                pointers[channel] = chunk.getReadPointer (channel, start);

            feedDownmix (engine, pointers, channels, juce::jmin (hostBlockSize, frames - start), scratch, hostBlockSize);
        }
    }

    KeyEngine engine;
    int channels;
    float scratch[hostBlockSize] = {};
};

// Mono files are heard as mono; anything wider as a stereo insert on the front pair would
// hear it, from the first two channels.
int inputChannelsFor (const AudioFileDecoder& decoder)
{
    return decoder.getNumChannels() == 1 ? 1 : 2;
}

// Each step is handed on as it happens, so nothing grows with the file's length.
void followTrace (KeyEngine& engine, const std::function<void (const TraceStep&)>& onTraceStep)
{
    engine.setPublicationObserver ([&engine, &onTraceStep] (const KeySnapshot& snapshot)
                                   { onTraceStep ({ snapshot, engine.getInputSampleCount() }); });
}

void reportProgress (float value, const AnalysisSettings& settings, std::atomic<float>* progress)
{
    if (progress != nullptr)
        progress->store (value);
    if (settings.onProgress)
        settings.onProgress (value);
}

// The engine, the decoder's chunks of every channel and as much again for the decoder's own
// buffers, with room to spare.
std::size_t memoryNeeded (const AudioFileDecoder& decoder)
{
    const auto chunkBytes = (std::size_t) decoder.getNumChannels() * (std::size_t) decodeChunkFrames * sizeof (float);
    return 2 * (engineFootprintBytes() + 4 * chunkBytes);
}

bool feedWholeFile (EngineRun& run, AudioFileDecoder& decoder, FileAnalysis& analysis, const AnalysisSettings& settings, std::atomic<float>* progress)
{
    juce::AudioBuffer<float> chunk;
    juce::int64 framesDone = 0;
    const auto totalFrames = juce::jmax ((std::int64_t) 1, decoder.getExpectedFrames());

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

        run.feed (chunk, frames);
        framesDone += frames;

        reportProgress ((float) juce::jmin (0.99, (double) framesDone / (double) totalFrames), settings, progress);
    }

    analysis.durationSeconds = (double) framesDone / decoder.getSampleRate();
    return true;
}

FileAnalysis analyseWithEngine (const std::string& path, const AnalysisSettings& settings, std::atomic<float>* progress)
{
    FileAnalysis analysis;
    analysis.file = path;
    analysis.profile = settings.profile;

    AudioFileDecoder decoder (settings.decoder);
    const auto opened = decoder.open (path);

    if (opened != OpenResult::opened)
    {
        analysis.outcome = opened == OpenResult::notRecognised ? FileOutcome::noAudio : FileOutcome::failed;
        analysis.error = decoder.getError();
        return analysis;
    }

    if (! memoryIsAvailable (memoryNeeded (decoder)))
    {
        analysis.error = notEnoughMemory;
        return analysis;
    }

    auto run = std::make_unique<EngineRun> (decoder.getSampleRate(), settings.source, inputChannelsFor (decoder));
    run->engine.setProfile (settings.profile);

    if (settings.onTraceStep)
        followTrace (run->engine, settings.onTraceStep);

    const bool complete = feedWholeFile (*run, decoder, analysis, settings, progress);
    analysis.outcome = complete ? FileOutcome::analysed : FileOutcome::failed;
    run->engine.setPublicationObserver (nullptr);

    if (complete)
    {
        run->engine.readSnapshot (analysis.result);
        analysis.beat = measureBeatEvidence (run->engine.getRefinedTempo(), run->engine.getEnvelopeRate(), analysis.result.bpm);
    }

    reportProgress (1.0f, settings, progress);
    return analysis;
}
} // namespace

void prepareAnalysis()
{
    juce::ignoreUnused (engineFootprintBytes());
}

FileAnalysis analyseFileHere (const std::string& path, const AnalysisSettings& settings, std::atomic<float>* progress)
{
    try
    {
        prepareAnalysis();
        return analyseWithEngine (path, settings, progress);
    }
    catch (const std::bad_alloc&)
    {
        FileAnalysis analysis;
        analysis.file = path;
        analysis.profile = settings.profile;
        analysis.error = notEnoughMemory;
        return analysis;
    }
}
