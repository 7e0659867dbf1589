/*
 * Turns the ring of recent samples into one step's pitch-class profiles and adds them to decaying
 * totals. Loudness is measured first, and the window, transform, peak picking and fold run only
 * when the RMS passes the threshold. The tuning reference carries over between steps: each fold
 * reads the value left by the step before, then moves it. Accumulation is a separate call, made
 * with the frame that analysis returned.
 */
#include "engine/SpectralAnalyser.h"

#include "engine/AnalysisMath.h"
#include "engine/EngineTuning.h"
#include "engine/simd/VectorLog.h"

void SpectralAnalyser::prepare()
{
    fft.prepare (fftOrder);
    magnitudes.resize (fftSize / 2 + 1, 0.0f);
    logSpectrum.resize (fftSize / 2 + 1, 0.0f);

    window.resize (fftSize);
    // Dividing by fftSize rather than fftSize - 1 makes this Hann window periodic: 0 at i = 0, 1
    // at i = 4096, and no second zero at the end.
    for (int i = 0; i < fftSize; ++i)
        window[(size_t) i] = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * (float) i / (float) fftSize);

    peaks.reserve (200);
}

void SpectralAnalyser::reset() noexcept
{
    std::fill (std::begin (chromaLong), std::end (chromaLong), 0.0);
    std::fill (std::begin (bassLong), std::end (bassLong), 0.0);
    std::fill (std::begin (mixShort), std::end (mixShort), 0.0);
    tuningCents = 0.0;
    tuningPhase = {};
}

double SpectralAnalyser::sumOfSquares (const std::vector<float>& ring, int ringWrite) noexcept
{
    double sum = 0.0;

    for (int i = 0; i < fftSize; ++i)
    {
        const float v = ring[(size_t) ((ringWrite + i) & (fftSize - 1))];
        sum += (double) v * (double) v;
    }

    return sum;
}

void SpectralAnalyser::windowFrame (const std::vector<float>& ring, int ringWrite) noexcept
{
    // Oldest first: the ring from ringWrite to its end, then from its start.
    const int oldest = ringWrite & (fftSize - 1);
    // With ringWrite = 1024, the first multiply covers 7168 samples from slot 1024 and the second
    // the newest 1024 from slot 0.
    const int tail = fftSize - oldest;
    float* frame = fft.frameBuffer();

    juce::FloatVectorOperations::multiply (frame, ring.data() + oldest, window.data(), tail);
    juce::FloatVectorOperations::multiply (frame + tail, ring.data(), window.data() + tail, oldest);
}

SpectralFrame SpectralAnalyser::analyse (const std::vector<float>& ring, int ringWrite, double analysisRate) noexcept
{
    return analyse (ring, ringWrite, sumOfSquares (ring, ringWrite), analysisRate);
}

SpectralFrame SpectralAnalyser::analyse (const std::vector<float>& ring, int ringWrite, double sumOfSquaresOfRing, double analysisRate) noexcept
{
    SpectralFrame frame;

    if (fft.getSize() != fftSize || (int) ring.size() != fftSize)
        return frame;

    frame.rms = std::sqrt (sumOfSquaresOfRing / fftSize);
    frame.hasSignal = frame.rms > tuning::signalRms;

    // On a quiet step the peaks, log spectrum and tuning keep their previous values.
    if (frame.hasSignal)
    {
        windowFrame (ring, ringWrite);
        derivePitchClasses (frame, analysisRate);
    }

    return frame;
}

void SpectralAnalyser::derivePitchClasses (SpectralFrame& frame, double analysisRate) noexcept
{
    const double binWidth = (double) (float) (analysisRate / fftSize);
    const int kMax = std::min ((int) (spectralpeaks::highestFrequency / binWidth), fftSize / 2 - 2);
    const int kMin = (int) (spectralpeaks::lowestFrequency / binWidth);

    fft.magnitudes (fft.frameBuffer(), magnitudes.data(), kMin, kMax);

    for (int k = kMin; k <= kMax; ++k)
        magnitudes[(size_t) k] *= tuning::logMagnitudeScale;

    vectorlog::log1p (magnitudes.data() + kMin, logSpectrum.data() + kMin, kMax - kMin + 1);

    peakPicker.pick (logSpectrum.data(), kMin, kMax, binWidth, peaks);
    spectralpeaks::suppressHarmonics (peaks);

    const bool refined = profile == EngineProfile::refined;
    // Folds with the reference as it stood before this step; moveTuning comes after because the
    // classic rule steps by the offsets measured here.
    const auto folded = spectralpeaks::foldOntoPitchClasses (peaks, tuningCents, refined ? tuning::refinedUpperRangeWeight : tuning::upperRangeWeight);
    moveTuning (folded);

    std::copy (std::begin (folded.chroma), std::end (folded.chroma), frame.chroma);
    std::copy (std::begin (folded.bass), std::end (folded.bass), frame.bass);
    analysis::normaliseToSum (frame.chroma);
    analysis::normaliseToSum (frame.bass);

    // Louder frames count more.
    frame.weight = analysis::clampTo (tuning::loudnessWeightScale * frame.rms, tuning::minLoudnessWeight, tuning::maxLoudnessWeight);
}

// The new reference serves from the next step on, in the fold and in the pitch frames.
void SpectralAnalyser::moveTuning (const spectralpeaks::Folded& folded) noexcept
{
    if (profile == EngineProfile::refined)
    {
        tuningPhase.add (peaks);
        // The phase repeats every semitone, so the result stays within 50 cents either way: equal
        // positive sums give an angle of pi / 4, or 12.5 cents. The current value is passed in as
        // the answer when both sums are zero.
        tuningCents = tuningPhase.cents (tuningCents);
        return;
    }

    tuningCents = spectralpeaks::followTuning (tuningCents, folded);
}

void SpectralAnalyser::accumulate (const SpectralFrame& frame, double hop) noexcept
{
    // A contribution falls to about 37 % once the hops add up to the memory time. Steps for which
    // this is not called do not fade the totals.
    const double longDecay = std::exp (-hop / tuning::longMemorySeconds);
    const double shortDecay = std::exp (-hop / tuning::shortMemorySeconds);
    const double w = frame.weight;

    for (int i = 0; i < numPitchClasses; ++i)
    {
        chromaLong[i] = longDecay * chromaLong[i] + w * frame.chroma[i];
        bassLong[i] = longDecay * bassLong[i] + w * frame.bass[i];
        mixShort[i] = shortDecay * mixShort[i] + w * (frame.chroma[i] + tuning::shortMixBassWeight * frame.bass[i]);
    }
}
