#pragma once

#include "engine/KeyIndex.h"

#include "engine/EngineProfile.h"
#include "engine/RealSpectrum.h"
#include "engine/SpectralPeaks.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

// One analysis step's view of the spectrum: is there signal, and if so the step's
// normalised full-range and bass pitch-class profiles and its weight.
struct SpectralFrame
{
    bool hasSignal = false;
    double rms = 0.0;
    double weight = 0.0;
    double chroma[numPitchClasses] {};
    double bass[numPitchClasses] {};
};

// The spectral half of the pitch-class analysis: an 8192-point spectrum of the latest
// decimated samples, reduced to tonal peaks, folded onto pitch classes with a
// self-tracking tuning reference, and accumulated with long and short memory. Refined
// leaves the peaks from 1200 Hz up out of the chroma and takes the tuning from the mean
// phase of every peak since the reset instead of following it a little each step.
class SpectralAnalyser
{
public:
    static constexpr int fftOrder = 13;
    static constexpr int fftSize = 1 << fftOrder;

    void prepare();
    void reset() noexcept;

    // The rules of the following steps; they start from the reference the last step left.
    void setProfile (EngineProfile p) noexcept { profile = p; }

    // Windows the ring (oldest sample at ringWrite) and, when it has signal, derives the
    // step's profiles and moves the tuning reference. sumOfSquares is that of the ring's
    // samples, added oldest first; without it the ring is added up here.
    SpectralFrame analyse (const std::vector<float>& ring, int ringWrite, double sumOfSquares, double analysisRate) noexcept;
    SpectralFrame analyse (const std::vector<float>& ring, int ringWrite, double analysisRate) noexcept;

    static double sumOfSquares (const std::vector<float>& ring, int ringWrite) noexcept;

    // Adds a frame with signal to the accumulators.
    void accumulate (const SpectralFrame& frame, double hop) noexcept;

    double getTuningCents() const noexcept { return tuningCents; }
    const double (&getChromaLong() const noexcept)[numPitchClasses] { return chromaLong; }
    const double (&getBassLong() const noexcept)[numPitchClasses] { return bassLong; }
    const double (&getMixShort() const noexcept)[numPitchClasses] { return mixShort; }
    const std::vector<SpectralPeak>& getPeaks() const noexcept { return peaks; }
    const std::vector<float>& getLogSpectrum() const noexcept { return logSpectrum; } // by bin

private:
    void windowFrame (const std::vector<float>& ring, int ringWrite) noexcept;
    void derivePitchClasses (SpectralFrame& frame, double analysisRate) noexcept;
    void moveTuning (const spectralpeaks::Folded& folded) noexcept;

    RealSpectrum fft;
    spectralpeaks::PeakPicker peakPicker;
    std::vector<float> window, magnitudes, logSpectrum;
    std::vector<SpectralPeak> peaks;
    EngineProfile profile = EngineProfile::classic;
    double tuningCents = 0.0;
    spectralpeaks::TuningPhase tuningPhase;
    double chromaLong[numPitchClasses] {}, bassLong[numPitchClasses] {}, mixShort[numPitchClasses] {};
};
