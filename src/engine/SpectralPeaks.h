#pragma once

#include "engine/KeyIndex.h"

#include "engine/EngineTuning.h"

#include <vector>

// One tonal peak of the log spectrum: where it is and how far it stands above its
// surroundings.
struct SpectralPeak
{
    double frequency = 0.0; // Hz
    double magnitude = 0.0; // prominence above the local mean of the log spectrum
};

namespace spectralpeaks
{
constexpr int maxPeaks = tuning::maxPeaks;
constexpr double lowestFrequency = tuning::lowestPeakHz;
constexpr double highestFrequency = tuning::highestPeakHz;

// Appends the prominent local maxima of logSpectrum[kMin..kMax] (indexed by bin) in
// increasing frequency, at most maxPeaks. peaks is cleared first and never reallocates
// while its capacity suffices.
void pickPeaks (const float* logSpectrum, int kMin, int kMax, double binWidth, std::vector<SpectralPeak>& peaks) noexcept;

// Weakens peaks that sit on the 2nd to 6th harmonic of a stronger lower peak, in place.
void suppressHarmonics (std::vector<SpectralPeak>& peaks) noexcept;

// The per-step pitch-class profiles and the tuning evidence of a set of peaks.
struct Folded
{
    double chroma[numPitchClasses] {};
    double bass[numPitchClasses] {};
    double weightedCents = 0.0; // sum of magnitude x cents off the reference
    double totalMagnitude = 0.0;
};

Folded foldOntoPitchClasses (const std::vector<SpectralPeak>& peaks, double tuningCents) noexcept;

// The reference after one step of following the peaks' mean deviation.
double followTuning (double tuningCents, const Folded& folded) noexcept;
} // namespace spectralpeaks
