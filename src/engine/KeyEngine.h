#pragma once

#include "engine/ChordEvidence.h"
#include "engine/KeyDecision.h"
#include "engine/KeyScorer.h"
#include "engine/KeySnapshot.h"
#include "engine/PitchTracker.h"
#include "engine/SignalConditioner.h"
#include "engine/SongOrbit.h"
#include "engine/SpectralAnalyser.h"
#include "engine/TempoTracker.h"
#include "engine/VoiceTest.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

// Turns a mono signal into a key, a tempo and a key timeline, and publishes them as one
// KeySnapshot. Everything but readSnapshot runs on the audio thread (or, for prepare and
// restoreResult, never concurrently with process); readers never make the audio thread wait.
class KeyEngine
{
public:
    static constexpr int hopSize = 1024; // decimated samples per analysis step

    KeyEngine();
    ~KeyEngine();

    // Designs the filters for the host rate and resets the analysis. Allocates; never
    // call it concurrently with process.
    void prepare (double sampleRate);

    // Back to "nothing heard yet": clears all evidence and publishes the empty snapshot.
    void reset() noexcept;

    // A SourceMode value (0 Auto, 1 Beat, 2 Voz); already clamped by the caller.
    void setSourceMode (int mode) noexcept;

    // Feeds mono samples through the analysis; publishes after every analysis step.
    void process (const float* samples, int count) noexcept;

    // Copies the latest published result; any thread but the audio thread.
    void readSnapshot (KeySnapshot& out) const noexcept;
    KeySnapshot readSnapshot() const noexcept;

    // Shows a saved result until the analysis has evidence of its own. Only with the
    // processor's callback lock held, never concurrently with process.
    void restoreResult (int key, float score, float bpm) noexcept;

    // Called on the audio thread right after every publication step with the snapshot
    // just built, whether or not it got through to readers. Set before audio starts.
    void setPublicationObserver (std::function<void (const KeySnapshot&)> observer);

    // Samples passed to process since the last prepare (reset does not clear it).
    std::int64_t getInputSampleCount() const noexcept { return inputSampleCount; }

    double getSampleRate() const noexcept { return conditioner.getSampleRate(); }
    int getDecimation() const noexcept { return conditioner.getDecimation(); }
    double getAnalysisRate() const noexcept { return conditioner.getAnalysisRate(); }
    int getEnvelopeDecimation() const noexcept { return tempo.getEnvelopeDecimation(); }
    double getEnvelopeRate() const noexcept { return tempo.getEnvelopeRate(); }

    static KeySnapshot emptySnapshot() noexcept { return {}; }

private:
    friend struct KeyEngineTestAccess;

    void processDecimated (float s) noexcept;
    void analysisStep() noexcept;
    void publicationStep (double hop, bool hadSignal) noexcept;
    void writeMeters() noexcept;
    void updateOrbit (double hop) noexcept;
    bool vocalLike() const noexcept;
    KeyContext keyContext() const noexcept;
    void tryPublish() noexcept;

    SignalConditioner conditioner;
    SpectralAnalyser spectral;
    PitchTracker pitch;
    ChordEvidence chords;
    LowEnergyMeter lowEnergy;
    KeyScorer scorer;
    KeyDecision decision;
    TempoTracker tempo;
    SongOrbit orbit;

    int hopCounter = 0;
    int sourceMode = 0;
    double activeSeconds = 0.0;

    KeySnapshot work, published;
    juce::SpinLock publishLock;
    std::function<void (const KeySnapshot&)> publicationObserver;
    std::int64_t inputSampleCount = 0;

    JUCE_DECLARE_NON_COPYABLE (KeyEngine)
};
