#include "AnalyserRun.h"
#include "AudioFixtures.h"
#include "SynthMusic.h"
#include "analyzer/decode/AudioFileDecoder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr double pieceSeconds = 15.0;
constexpr int repeats = 10; // 24 pieces of 15 s, ten times over: an hour
constexpr double tempo = 135.0;

// A cadence in every key, one after another, at one steady tempo.
std::vector<float> renderPieces()
{
    std::vector<float> all;
    synthmusic::MusicSettings settings;
    settings.sampleRate = sampleRate;
    settings.seconds = pieceSeconds;
    settings.bpm = tempo;

    for (int key = 0; key < 24; ++key)
    {
        const auto piece = synthmusic::renderCadence (key, settings);
        all.insert (all.end(), piece.begin(), piece.end());
    }

    return all;
}

bool writeLongWav (const juce::File& file)
{
    const auto pieces = renderPieces();
    juce::AudioBuffer<float> buffer (1, (int) pieces.size());
    buffer.copyFrom (0, 0, pieces.data(), (int) pieces.size());

    file.deleteFile();
    auto stream = file.createOutputStream();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (stream != nullptr ? wav.createWriterFor (stream.get(), sampleRate, 1, 16, {}, 0) : nullptr);

    if (writer == nullptr)
        return false;

    stream.release();

    for (int i = 0; i < repeats; ++i)
        if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
            return false;

    return true;
}

int toSixteenBits (float sample)
{
    return juce::jlimit (-32768, 32767, (int) std::lrint ((double) sample * 32768.0));
}

// The offset between the two decodings, found on a stretch of music early in the file.
int findAlignment (const std::vector<int>& ours, const std::vector<int>& reference, int widest)
{
    int bestOffset = 0;
    std::int64_t bestError = -1;

    for (int offset = -widest; offset <= widest; ++offset)
    {
        std::int64_t error = 0;

        for (int i = widest; i < widest + 4096; ++i)
            error += std::abs (ours[(size_t) i] - reference[(size_t) (i + offset)]);

        if (bestError < 0 || error < bestError)
        {
            bestError = error;
            bestOffset = offset;
        }
    }

    return bestOffset;
}

} // namespace

// An hour of music as a 192 kbit/s MP3: the analyser must decode what the encoder's own
// decoder gives, and find the tempo it finds in the original.
TEST (AnalyzeLongMp3, DecodesAsTheEncodersOwnDecoderAndKeepsTheTempo)
{
    FixtureFolder folder;
    const auto wav = folder.file ("hour.wav");
    const auto mp3 = folder.file ("hour.mp3");
    const auto decodedByLame = folder.file ("hour-lame.wav");

    ASSERT_TRUE (writeLongWav (wav));
    ASSERT_EQ (runProgram ({ "lame", "--quiet", "-b", "192", wav.getFullPathName(), mp3.getFullPathName() }).status, 0);

    // With VYR_KEEP_RENDERINGS naming a folder, the MP3 is kept there to try by hand.
    if (const auto keepIn = juce::SystemStats::getEnvironmentVariable ("VYR_KEEP_RENDERINGS", {}); keepIn.isNotEmpty())
        mp3.copyFileTo (juce::File (keepIn).getChildFile (mp3.getFileName()));
    ASSERT_EQ (runProgram ({ "lame", "--quiet", "--decode", mp3.getFullPathName(), decodedByLame.getFullPathName() }).status, 0);

    // Both decodings, sample by sample, in step after the alignment is found.
    AudioFileDecoder ours, reference (DecoderChoice::juce);
    ASSERT_EQ (ours.open (mp3.getFullPathName().toStdString()), OpenResult::opened) << ours.getError();
    ASSERT_EQ (reference.open (decodedByLame.getFullPathName().toStdString()), OpenResult::opened) << reference.getError();
    EXPECT_STREQ (ours.getDecoderName(), "ffmpeg");

    juce::AudioBuffer<float> ourChunk, referenceChunk;
    std::vector<int> ourValues, referenceValues;
    constexpr int widest = 4096;
    const size_t prefix = (size_t) (3 * widest + 8192);
    std::int64_t ourFrames = 0, referenceFrames = 0;
    int largest = 0;
    int offset = 0;
    bool aligned = false;

    // Streams both files; the first few seconds of each are held until the offset is known.
    auto pull = [] (AudioFileDecoder& decoder, juce::AudioBuffer<float>& chunk, std::vector<int>& into)
    {
        const int got = decoder.readNext (chunk, 1 << 15);
        for (int i = 0; i < got; ++i)
            into.push_back (toSixteenBits (chunk.getSample (0, i)));
        return got;
    };

    bool ourEnd = false, referenceEnd = false;
    size_t ourRead = 0, referenceRead = 0; // values already compared

    while (! ourEnd || ! referenceEnd)
    {
        if (! ourEnd)
        {
            const int got = pull (ours, ourChunk, ourValues);
            ASSERT_GE (got, 0) << ours.getError();
            ourEnd = got == 0;
            ourFrames += got;
        }

        if (! referenceEnd)
        {
            const int got = pull (reference, referenceChunk, referenceValues);
            ASSERT_GE (got, 0) << reference.getError();
            referenceEnd = got == 0;
            referenceFrames += got;
        }

        if (! aligned && ourValues.size() >= prefix && referenceValues.size() >= prefix)
        {
            offset = findAlignment (ourValues, referenceValues, widest);
            aligned = true;
            ourRead = (size_t) juce::jmax (0, -offset);
            referenceRead = (size_t) juce::jmax (0, offset);
        }

        if (! aligned)
            continue;

        // Compare what both hold, then drop it.
        const size_t common = juce::jmin (ourValues.size() - ourRead, referenceValues.size() - referenceRead);
        for (size_t i = 0; i < common; ++i)
            largest = juce::jmax (largest, std::abs (ourValues[ourRead + i] - referenceValues[referenceRead + i]));

        ourValues.erase (ourValues.begin(), ourValues.begin() + (std::ptrdiff_t) (ourRead + common));
        referenceValues.erase (referenceValues.begin(), referenceValues.begin() + (std::ptrdiff_t) (referenceRead + common));
        ourRead = referenceRead = 0;
    }

    ASSERT_TRUE (aligned);
    EXPECT_LE (largest, 1) << "offset " << offset;
    EXPECT_LE (std::abs (ourFrames - referenceFrames), 1152) << ourFrames << " against " << referenceFrames;
    EXPECT_NEAR ((double) ourFrames / sampleRate, 3600.0, 0.05);

    // The analyser's tempo on the MP3 is the one it finds in the original.
    const auto fromWav = runAnalyser ({ "--json", wav.getFullPathName() });
    const auto fromMp3 = runAnalyser ({ "--json", mp3.getFullPathName() });
    ASSERT_EQ (fromWav.status, 0) << fromWav.err;
    ASSERT_EQ (fromMp3.status, 0) << fromMp3.err;

    juce::var wavResult, mp3Result;
    ASSERT_TRUE (juce::JSON::parse (juce::String (fromWav.out), wavResult).wasOk());
    ASSERT_TRUE (juce::JSON::parse (juce::String (fromMp3.out), mp3Result).wasOk());
    const double wavTempo = wavResult["bpm"];
    EXPECT_GT (wavTempo, 0.0);
    EXPECT_EQ (juce::roundToInt ((double) mp3Result["bpm"]), juce::roundToInt (wavTempo));
}
