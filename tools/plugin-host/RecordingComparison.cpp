/*
 * Finds where a reference signal starts in a recording and measures how well each channel agrees
 * there. Envelopes of 64-sample frames give a rough position at little cost, then a correlation at
 * single-sample steps refines it. All channels share one position, so a channel that is shifted
 * against the others is measured where it stands. compareRecording checks the sizes first, and the
 * helpers rely on that when they read.
 */
#include "RecordingComparison.h"

#include <cmath>

namespace
{
constexpr int envelopeFrame = 64;

// Adds up absolute values over all channels, so channels of opposite sign do not cancel out.
// Samples after the last full frame are dropped: 1000 samples give 15 frames and leave out 40.
std::vector<double> envelopeOf (const juce::AudioBuffer<float>& audio, int numChannels)
{
    std::vector<double> envelope ((size_t) (audio.getNumSamples() / envelopeFrame), 0.0);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const auto* data = audio.getReadPointer (channel);
        for (size_t frame = 0; frame < envelope.size(); ++frame)
            for (int i = 0; i < envelopeFrame; ++i)
                envelope[frame] += std::abs ((double) data[(int) frame * envelopeFrame + i]);
    }

    return envelope;
}

int bestEnvelopeLag (const std::vector<double>& reference, const std::vector<double>& recording)
{
    int bestLag = 0;
    double bestScore = -1.0;

    // Tries only positions where the whole reference fits: 15 frames in 20 allow lags 0 to 5. The
    // sizes are unsigned, so the test adds instead of subtracting, which could wrap around.
    for (size_t lag = 0; lag + reference.size() <= recording.size(); ++lag)
    {
        double score = 0.0;
        for (size_t i = 0; i < reference.size(); ++i)
            score += reference[i] * recording[lag + i];

        if (score > bestScore)
        {
            bestScore = score;
            bestLag = (int) lag;
        }
    }

    return bestLag;
}

double dotAt (const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& recording, int channel, int lag)
{
    const auto* a = reference.getReadPointer (channel);
    const auto* b = recording.getReadPointer (channel, lag);
    double sum = 0.0;
    for (int i = 0; i < reference.getNumSamples(); ++i)
        sum += (double) a[i] * (double) b[i];
    return sum;
}

int bestSampleLag (const juce::AudioBuffer<float>& reference, const juce::AudioBuffer<float>& recording, int numChannels, int around)
{
    const int last = recording.getNumSamples() - reference.getNumSamples();
    // Rounding to frames can put the coarse position past the last one that fits. With 128
    // recorded and 100 reference samples it can be 64, while last is 28.
    int bestLag = juce::jlimit (0, last, around);
    // Unlike the envelope scores, these sums can be negative, as for an inverted recording, so the
    // start value lies far below them.
    double bestScore = -1.0e300;

    // Searches two frames, 128 samples, to either side of the coarse position, cut off where the
    // reference would no longer fit.
    for (int lag = juce::jmax (0, around - 2 * envelopeFrame); lag <= juce::jmin (last, around + 2 * envelopeFrame); ++lag)
    {
        double score = 0.0;
        for (int channel = 0; channel < numChannels; ++channel)
            score += dotAt (reference, recording, channel, lag);

        if (score > bestScore)
        {
            bestScore = score;
            bestLag = lag;
        }
    }

    return bestLag;
}

double energy (const float* data, int numSamples)
{
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) data[i] * (double) data[i];
    return sum;
}

RecordingComparison::Channel measureChannel (const juce::AudioBuffer<float>& reference,
                                             const juce::AudioBuffer<float>& recording,
                                             int channel,
                                             int lag)
{
    const int length = reference.getNumSamples();
    const double referenceEnergy = energy (reference.getReadPointer (channel), length);
    const double recordedEnergy = energy (recording.getReadPointer (channel, lag), length);

    RecordingComparison::Channel measured;
    // Silence on either side would lead to a division by zero or the logarithm of 0. A silent
    // recording gets -999 dB, also when the reference is silent too, and sound against a silent
    // reference gets 999; the correlation stays 0.
    if (referenceEnergy <= 0.0 || recordedEnergy <= 0.0)
    {
        measured.gainDb = recordedEnergy > 0.0 ? 999.0 : -999.0;
        return measured;
    }

    // Energy goes with the square of the amplitude, hence 10 and not 20: half the amplitude is a
    // quarter of the energy, about -6.02 dB.
    measured.gainDb = 10.0 * std::log10 (recordedEnergy / referenceEnergy);
    // Dividing by both energies takes the level out, so a quieter copy still gives 1 and an
    // inverted one -1.
    measured.correlation = dotAt (reference, recording, channel, lag) / std::sqrt (referenceEnergy * recordedEnergy);
    return measured;
}
} // namespace

bool RecordingComparison::matches (double maxGainErrorDb, double minCorrelation) const
{
    // Without the test for no channels, the loop below would pass with nothing compared.
    if (! found || channels.empty())
        return false;

    // The level may be off in either direction, and one channel outside a limit fails the whole
    // recording.
    for (const auto& channel : channels)
        if (std::abs (channel.gainDb) > maxGainErrorDb || channel.correlation < minCorrelation)
            return false;

    return true;
}

juce::String RecordingComparison::describe() const
{
    if (! found)
        return "the recording is shorter than the reference or has too few channels";

    juce::String text;
    text << "reference found at sample " << lagSamples;
    for (size_t channel = 0; channel < channels.size(); ++channel)
        text << "; channel " << (int) channel + 1 << ": level " << juce::String (channels[channel].gainDb, 3)
             << " dB, correlation " << juce::String (channels[channel].correlation, 5);
    return text;
}

RecordingComparison compareRecording (const juce::AudioBuffer<float>& reference,
                                      const juce::AudioBuffer<float>& recording)
{
    RecordingComparison result;
    const int numChannels = reference.getNumChannels();

    // Returns with found still false. A reference shorter than one frame would have an empty
    // envelope and nothing to search with; extra channels in the recording are ignored.
    if (recording.getNumChannels() < numChannels || recording.getNumSamples() < reference.getNumSamples()
        || reference.getNumSamples() < envelopeFrame)
        return result;

    const int coarse = bestEnvelopeLag (envelopeOf (reference, numChannels), envelopeOf (recording, numChannels));
    // The coarse result counts frames, so it is multiplied by 64 to get samples: frame 10 is
    // sample 640.
    result.lagSamples = bestSampleLag (reference, recording, numChannels, coarse * envelopeFrame);
    result.found = true;

    for (int channel = 0; channel < numChannels; ++channel)
        result.channels.push_back (measureChannel (reference, recording, channel, result.lagSamples));

    return result;
}
