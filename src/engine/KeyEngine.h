#pragma once

#include "engine/ChordEvidence.h"
#include "engine/EngineProfile.h"
#include "engine/KeyDecision.h"
#include "engine/KeyScorer.h"
#include "engine/KeySnapshot.h"
#include "engine/PercussionWeight.h"
#include "engine/PitchTracker.h"
#include "engine/SignalConditioner.h"
#include "engine/SongOrbit.h"
#include "engine/SpectralAnalyser.h"
#include "engine/TempoTracker.h"
#include "engine/VoiceTest.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>

// Turns a mono signal into a key, a tempo and a key timeline, and publishes them as one
// KeySnapshot. Everything but readSnapshot runs on the audio thread (or, for prepare and
// restoreResult, never concurrently with process); readers never make the audio thread wait.
class KeyEngine
{
public:
    static constexpr int hopSize = SignalConditioner::frameHop; // decimated samples per analysis step

    KeyEngine();
    ~KeyEngine();

    // The host rates the analysis runs at: 8 kHz to 768 kHz, every rate audio hardware offers.
    static constexpr double lowestSampleRate = 8000.0;
    static constexpr double highestSampleRate = 768000.0;
    static bool isAnalysableRate (double sampleRate) noexcept;

    // Designs the filters for the host rate and resets the analysis. Allocates; never
    // call it concurrently with process. Any other rate (not finite, not positive, outside
    // the range above) stops the analysis and leaves the published result as it is.
    void prepare (double sampleRate);

    // False until prepared with an analysable rate, and after a prepare with any other.
    bool isAnalysing() const noexcept { return analysing; }

    // Back to "nothing heard yet": clears all evidence and publishes the empty snapshot.
    void reset() noexcept;

    // A SourceMode value (0 Auto, 1 Beat, 2 Voz); others are clamped into that range.
    void setSourceMode (int mode) noexcept;

    // The analysis rules; any thread, read by the audio thread at the start of every
    // process call. Switching does not reset anything by itself: evidence gathered under
    // the other rules stays until the next reset.
    void setProfile (EngineProfile profile) noexcept;
    EngineProfile getProfile() const noexcept;

    // Feeds mono samples through the analysis; publishes after every analysis step.
    void process (const float* samples, int count) noexcept;

    // Publishes again when the last publication met a reader holding the lock; the
    // processor calls it on every block, listening or not, so no result is lost.
    void retryPublication() noexcept;

    // Copies the latest published result; any thread but the audio thread.
    void readSnapshot (KeySnapshot& out) const noexcept;
    KeySnapshot readSnapshot() const noexcept;

    // Shows a saved result until the analysis has evidence of its own. Only with the
    // processor's callback lock held, never concurrently with process. A score outside
    // 0..1 is clamped, certainty is at most the engine's own 0.99, and a tempo that is not
    // finite or lies outside 30..300 BPM counts as no tempo.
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

    // The refined tempo's correlation since the reset; never while process may run.
    const RefinedTempo& getRefinedTempo() const noexcept { return tempo.getRefined(); }

    static KeySnapshot emptySnapshot() noexcept { return {}; }

private:
    friend struct KeyEngineTestAccess;

    void processDecimated (float s) noexcept;
    void followOnsets() noexcept;
    void analysisStep() noexcept;
    void publicationStep (double hop, bool hadSignal) noexcept;
    void writeMeters() noexcept;
    void updateOrbit (double hop, const KeyContext& context) noexcept;
    bool vocalLike() const noexcept;
    KeyContext keyContext (bool voice) const noexcept;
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
    PercussionWeight percussion;

    int hopCounter = 0;
    int sourceMode = 0;
    std::atomic<int> profileSetting { (int) EngineProfile::classic };
    EngineProfile profile = EngineProfile::classic;
    double activeSeconds = 0.0;
    std::int64_t onsetsFollowed = 0; // the tempo's onset count when its latest was taken

    bool analysing = false;

    KeySnapshot work, published;
    juce::SpinLock publishLock;
    bool publicationPending = false;
    std::function<void (const KeySnapshot&)> publicationObserver;
    std::int64_t inputSampleCount = 0;

    JUCE_DECLARE_NON_COPYABLE (KeyEngine)
};
