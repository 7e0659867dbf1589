#pragma once

#include "engine/KeyIndex.h"

// The engine's tuning values, each named once. Changing one changes what the engine hears
// and decides; the values are those the analysis has always used.
namespace tuning
{
// Front end
inline constexpr double analysisRateTarget = 12000.0; // Hz the input is decimated towards
inline constexpr double antiAliasCornerShare = 0.42; // of the decimated rate: 84 % of its Nyquist
inline constexpr double antiAliasQ1 = 0.54; // the two stages of a fourth-order Butterworth
inline constexpr double antiAliasQ2 = 1.31;
inline constexpr double rumbleCornerHz = 30.0; // high-pass against rumble and offset
inline constexpr double butterworthQ = 0.7071; // second-order sections with a flat pass band
inline constexpr float peakLevelDecay = 0.9995f; // per decimated sample, of the level meter's hold
inline constexpr float inputLevelScale = 2.0f; // published level = peak x this, clamped to 1

// Memories of the accumulators, as the time constant of their exponential decay
inline constexpr double longMemorySeconds = 120.0;
inline constexpr double shortMemorySeconds = 5.0;

// Spectral step
inline constexpr double signalRms = 0.0025; // about -52 dBFS: below it a step has no signal
inline constexpr float logMagnitudeScale = 0.5f; // log spectrum = log1p (scale x magnitude)
inline constexpr double loudnessWeightScale = 40.0; // a step's weight = rms x scale ...
inline constexpr double minLoudnessWeight = 0.2; // ... clamped to these bounds
inline constexpr double maxLoudnessWeight = 3.0;
// Of the bass profile added to the chroma: by the chord detector, in the song orbit's short
// mix, and in the key decision.
inline constexpr double chordBassWeight = 0.6;
inline constexpr double shortMixBassWeight = 0.6;
inline constexpr double decisionBassWeight = 0.6;

// Peak picking and folding onto pitch classes
inline constexpr int minPeakHalfWidth = 4; // bins each side of the local mean, at least ...
inline constexpr int peakHalfWidthDivisor = 24; // ... or the bin index over this
inline constexpr float peakProminence = 1.35f; // a peak stands above mean x this + offset
inline constexpr float peakOffset = 0.02f;
inline constexpr int lowestHarmonic = 2; // harmonics of a stronger lower peak are weakened
inline constexpr int highestHarmonic = 6;
inline constexpr double harmonicSearchRatio = 0.9; // lower peaks searched below this x frequency
inline constexpr double harmonicTolerance = 0.018; // per harmonic number, of the ratio
inline constexpr double harmonicSourceShare = 0.35; // the lower peak must have this x magnitude
inline constexpr double evenHarmonicWeakening = 0.6; // 2nd and 4th harmonics keep this much
inline constexpr double oddHarmonicWeakening = 0.25; // the others keep this much
inline constexpr double referenceFrequency = 440.0; // A4 in Hz ...
inline constexpr double referenceNote = 69.0; // ... as MIDI note
inline constexpr double upperRangeHz = 1200.0; // peaks above it count less in the chroma
inline constexpr double upperRangeWeight = 0.55;
inline constexpr double bassLimitHz = 220.0; // peaks below it also form the bass profile
inline constexpr double tuningFollowRate = 0.05; // of the mean deviation, per step
inline constexpr double maxTuningStepCents = 2.0;
inline constexpr double maxTuningCents = 50.0;

inline constexpr int maxPeaks = 160; // per step
inline constexpr double lowestPeakHz = 40.0;
inline constexpr double highestPeakHz = 3500.0;

// Chord evidence
inline constexpr double thirdWeight = 0.9; // of a triad's third and fifth against its root
inline constexpr double fifthWeight = 0.8;
inline constexpr double triadNormSquared = 2.45; // 1 + 0.9^2 + 0.8^2
inline constexpr double bassRootBonus = 0.3; // of the bass on the chord's root
inline constexpr double chordAcceptScore = 0.55; // a weaker match leaves the evidence alone
inline constexpr double chordGainOffset = 0.4; // gain = (score - offset) x step weight
inline constexpr double openingSeconds = 2.5; // the opening's chords name the key hint

// Key scoring
// Key profiles by degree above the tonic: listener ratings and corpus frequencies.
inline constexpr double majorRatings[numPitchClasses] { 6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88 };
inline constexpr double majorCorpus[numPitchClasses] { 5.0, 2.0, 3.5, 2.0, 4.5, 4.0, 2.0, 4.5, 2.0, 3.5, 1.5, 4.0 };
inline constexpr double minorRatings[numPitchClasses] { 6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17 };
inline constexpr double minorCorpus[numPitchClasses] { 5.0, 2.0, 3.5, 4.5, 2.0, 4.0, 2.0, 4.5, 3.5, 2.0, 1.5, 4.0 };

// How well a triad fits a key, by the interval from the key's tonic up to the chord's root.
struct DegreeWeight
{
    int interval;
    double weight;
};
inline constexpr DegreeWeight majorKeyMajorChords[] { { 0, 1.0 }, { 7, 0.85 }, { 5, 0.7 } };
inline constexpr DegreeWeight majorKeyMinorChords[] { { 9, 0.6 }, { 2, 0.5 }, { 4, 0.35 } };
inline constexpr DegreeWeight minorKeyMinorChords[] { { 0, 1.0 }, { 5, 0.7 }, { 7, 0.45 } };
inline constexpr DegreeWeight minorKeyMajorChords[] { { 7, 0.85 }, { 8, 0.7 }, { 10, 0.6 }, { 3, 0.55 }, { 5, 0.3 } };
inline constexpr double unlistedChordWeight = -0.5; // harmony weight of a chord foreign to the key
inline constexpr double tonicBassBonus = 0.06; // x bass on the tonic over the strongest bass
inline constexpr double harmonyScale = 1.25; // chord fit = clamp (scale x fit / total, -1, 1)
inline constexpr double harmonyShare = 0.55; // score = share x chord fit ...
inline constexpr double correlationShare = 0.45; // ... + share x template correlation
inline constexpr double keyHintBonus = 0.16;
inline constexpr double minorBonus = 0.02; // a slight preference for minor
inline constexpr double relativeSwapMargin = 0.06; // a hinted relative key this close takes first place

// Key decision: certainty and confirmation
inline constexpr double certaintyRampPerSecond = 0.125; // of signal: full after 8 s
inline constexpr double stableRampSeconds = 3.0; // the stability ramp rises over this ...
inline constexpr double stableRampStart = 0.35; // ... from this
inline constexpr double maxCertainty = 0.99;
inline constexpr double confirmAfterSeconds = 5.0; // of signal, at least
inline constexpr double confirmStableSeconds = 2.0; // the same best key, at least
inline constexpr double confirmMinScore = 0.55;
inline constexpr double voiceBlend = 0.5; // Auto hearing a solo voice: half voice, half instrumental

// Solo-voice test
inline constexpr double subBassCornerHz = 90.0; // a solo voice has hardly any energy below it
inline constexpr int minVoicedFrames = 200;
inline constexpr double minPitchedShare = 0.5; // of the voiced frames
inline constexpr double maxSubBassShare = 0.12; // of the energy

// Pitch tracker
inline constexpr double minVoicedEnergy = 1e-6; // mean square of a frame worth analysing
inline constexpr double highestPitchHz = 1500.0;
inline constexpr double lowestPitchHz = 70.0;
inline constexpr double periodThreshold = 0.15; // of the normalised difference

// Tempo
inline constexpr double envelopeRateTarget = 100.0; // onset values a second
inline constexpr int estimateEveryValues = 100; // one estimate a second
inline constexpr int minOnsetValues = 400; // four seconds before the first estimate
inline constexpr double lowBandHz = 180.0; // bands: below this, between these two, above the last
inline constexpr double midBandLowHz = 200.0;
inline constexpr double midBandHighHz = 2000.0;
inline constexpr double highBandHz = 2000.0;
inline constexpr double onsetEnergyScale = 1000.0; // onset = rise of log1p (scale x band energy)
inline constexpr double onsetBandWeights[3] { 1.2, 1.0, 0.8 }; // low, mid and high band
inline constexpr double fastestBpm = 200.0;
inline constexpr double slowestBpm = 60.0;
inline constexpr double doubleLagWeight = 0.5; // of the autocorrelation at twice the lag
inline constexpr double quadrupleLagWeight = 0.25; // and at four times
inline constexpr double preferredBpm = 110.0; // the centre of the log-normal tempo preference ...
inline constexpr double preferenceWidthOctaves = 0.55; // ... its width ...
inline constexpr double preferenceFloor = 0.55; // ... its floor ...
inline constexpr double preferenceRange = 0.45; // ... and its rise above the floor
inline constexpr double minPeriodicity = 0.3; // normalised autocorrelation of a real beat

// Tempo, refined profile (the lag range is the one above: fastestBpm to slowestBpm)
inline constexpr double refinedLagStep = 0.25; // candidate lags, in onset values
inline constexpr double refinedLagSeconds = 4.0; // correlated up to this far back ...
inline constexpr int refinedExtraLags = 3; // ... and this many lags further
inline constexpr double refinedDoubleLagWeight = 0.5; // of the mean correlation at 2, 4 and 1/2 x the lag
inline constexpr double refinedQuadrupleLagWeight = 0.25;
inline constexpr double refinedHalfLagWeight = 1.0;
inline constexpr double refinedPreferredBpm = 120.0; // the centre of its log-normal preference ...
inline constexpr double refinedPreferenceWidthOctaves = 0.55; // ... and its width

// Keys, refined profile
inline constexpr double refinedUpperRangeWeight = 0.0; // peaks above upperRangeHz: tuning evidence only
inline constexpr double refinedPercussionFactor = 3.0; // weight / (1 + this x onsets over their mean)
inline constexpr double refinedDecisionBassWeight = 0.3; // of the bass in the key decision's profile

// Song orbit
inline constexpr double newSectionLeadScore = 0.6; // short-term score another key must beat
inline constexpr double sectionHoldSeconds = 3.0; // of signal it must lead before a section opens
inline constexpr double sectionLeadInSeconds = 3.5; // the section opens this much before that
} // namespace tuning
