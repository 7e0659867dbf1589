#pragma once

#include "engine/KeyIndex.h"

#include "engine/EngineTuning.h"

#include <cstdint>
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

// Finds the prominent local maxima of a log spectrum, with working memory sized at
// construction so that picking allocates nothing.
class PeakPicker
{
public:
    static constexpr int maxBins = 4097; // an 8192-point spectrum

    PeakPicker();

    // Appends the prominent local maxima of logSpectrum[kMin..kMax] (indexed by bin, at
    // most maxBins of them) in increasing frequency, at most maxPeaks. peaks is cleared
    // first and never reallocates while its capacity suffices.
    void pick (const float* logSpectrum, int kMin, int kMax, double binWidth, std::vector<SpectralPeak>& peaks) noexcept;

private:
    void buildPrefixSums (const float* s, int kMin, int kMax) noexcept;
    double localMean (const float* s, int j, int kMin, int kMax) const noexcept;

    std::vector<std::int64_t> fixedPrefix; // sums of the values that fit the fixed point, x 2^37
    std::vector<int> otherPrefix; // counts of the values that do not
    std::vector<int> candidates;
};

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

// upperRangeWeight: the share of a peak at or above tuning::upperRangeHz that goes to the
// chroma (the bass takes no such peak).
Folded foldOntoPitchClasses (const std::vector<SpectralPeak>& peaks, double tuningCents, double upperRangeWeight = tuning::upperRangeWeight) noexcept;

// The reference after one step of following the peaks' mean deviation.
double followTuning (double tuningCents, const Folded& folded) noexcept;

// Every peak since the reset as a unit phase, a semitone a turn, weighted by its magnitude
// and summed: the angle of the sum is the tuning, free of the current reference, so it
// settles at once and never wraps between a quarter tone sharp and a quarter tone flat.
struct TuningPhase
{
    double re = 0.0;
    double im = 0.0;

    void add (const std::vector<SpectralPeak>& peaks) noexcept;

    // In cents, within (-50, 50]; the given value while nothing has been added.
    double cents (double otherwise) const noexcept;
};
} // namespace spectralpeaks
