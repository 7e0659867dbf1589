/*
 * Host samples go through the conditioner, and each decimated sample it returns feeds the tempo,
 * level, onset and pitch stages. Once a hop is complete, an analysis step takes the spectrum of
 * the conditioner's ring, gathers chord and spectral evidence, and lets the decision and the orbit
 * fill in the working snapshot. Readers see only a second copy, replaced whole under a spin lock.
 * Samples have no effect before a successful prepare, and a restored result must come after it,
 * since preparing ends in a reset.
 */
#include "engine/KeyEngine.h"

#include "engine/AnalysisMath.h"
#include "engine/EngineTuning.h"
#include "engine/SourceMode.h"

KeyEngine::KeyEngine() = default;
KeyEngine::~KeyEngine() = default;

namespace
{
constexpr float lowestRestoredBpm = 30.0f;
constexpr float highestRestoredBpm = 300.0f;
} // namespace

bool KeyEngine::isAnalysableRate (double sampleRate) noexcept
{
    // Written so that NaN fails too.
    return sampleRate >= lowestSampleRate && sampleRate <= highestSampleRate;
}

void KeyEngine::prepare (double sampleRate)
{
    // The filter and tempo designs need a real rate; with any other the engine stays
    // usable but hears nothing, and the display keeps what it shows.
    analysing = isAnalysableRate (sampleRate);
    if (! analysing)
        return;

    // The conditioner goes first because the two stages below that take a rate need the analysis
    // rate it reports.
    conditioner.prepare (sampleRate);
    const double analysisRate = conditioner.getAnalysisRate();

    spectral.prepare();
    lowEnergy.prepare (analysisRate);
    tempo.prepare (analysisRate);
    pitch.prepare();

    inputSampleCount = 0;
    reset();
}

void KeyEngine::reset() noexcept
{
    // Source mode, profile setting and input sample count are left alone: they are settings and a
    // running total, not evidence.
    conditioner.reset();
    spectral.reset();
    chords.reset();
    tempo.reset();
    lowEnergy.reset();
    pitch.reset();
    decision.reset();
    orbit.reset();
    percussion.reset();
    onsetsFollowed = 0;
    hopCounter = 0;
    activeSeconds = 0.0;

    work = emptySnapshot();
    tryPublish();
}

void KeyEngine::setSourceMode (int mode) noexcept
{
    sourceMode = analysis::clampTo (mode, static_cast<int> (SourceMode::Auto), static_cast<int> (SourceMode::Voz));
}

void KeyEngine::setProfile (EngineProfile newProfile) noexcept
{
    profileSetting.store ((int) newProfile, std::memory_order_relaxed);
}

EngineProfile KeyEngine::getProfile() const noexcept
{
    return (EngineProfile) profileSetting.load (std::memory_order_relaxed);
}

void KeyEngine::process (const float* samples, int count) noexcept
{
    if (! analysing || ! conditioner.isPrepared())
        return;

    // One set of rules for the whole call.
    profile = getProfile();
    tempo.setProfile (profile);
    spectral.setProfile (profile);

    // Decimated samples go through the later stages a short run at a time, each run ending
    // at the latest with the one that completes a hop, so the analysis step still sees the
    // ring, the level and every stage exactly as they are after that sample.
    constexpr int runLength = 256;
    float decimated[runLength];

    for (int i = 0; i < count;)
    {
        int consumed = 0;
        // The output limit is never zero, since hopCounter returns to 0 on reaching hopSize. With
        // 100 samples missing from the hop the run stops at 100 rather than 256, so the ring holds
        // nothing of the next hop when the step reads it.
        const int produced = conditioner.push (samples + i, count - i, decimated, std::min (runLength, hopSize - hopCounter), consumed);
        i += consumed;
        inputSampleCount += consumed;

        for (int k = 0; k < produced; ++k)
            processDecimated (decimated[k]);
    }
}

void KeyEngine::processDecimated (float s) noexcept
{
    tempo.addToBands (s);
    lowEnergy.add (s);
    tempo.tick();
    followOnsets();
    pitch.push (s, conditioner.getAnalysisRate(), spectral.getTuningCents());

    if (++hopCounter == hopSize)
    {
        hopCounter = 0;
        analysisStep();
    }
}

void KeyEngine::followOnsets() noexcept
{
    // Checked after every decimated sample, so a changed count means a new onset value. After a
    // switch to refined the count may have moved by many; only the latest value is taken then.
    if (profile != EngineProfile::refined || tempo.getOnsetCount() == onsetsFollowed)
        return;

    onsetsFollowed = tempo.getOnsetCount();
    percussion.addOnset (tempo.getLatestOnset());
}

void KeyEngine::analysisStep() noexcept
{
    const double hop = hopSize / conditioner.getAnalysisRate();
    auto frame = spectral.analyse (conditioner.ring(), conditioner.getRingWrite(), conditioner.getFrameSumOfSquares(), conditioner.getAnalysisRate());
    // Taken on silent steps too, so that onsets heard there are not averaged into the next step
    // with signal.
    const double stepOnset = percussion.takeStepOnset();

    if (frame.hasSignal)
    {
        tempo.noteSignal();

        // Refined: a step on a hit weighs less in the chords and in every accumulator.
        if (profile == EngineProfile::refined)
            frame.weight = percussion.weigh (frame.weight, stepOnset);

        // The clock moves before the chords are detected, so they see a time that includes this
        // step; in silence it stands still.
        activeSeconds += hop;
        chords.detect (frame.chroma, frame.bass, frame.weight, hop, activeSeconds);
        spectral.accumulate (frame, hop);
    }

    publicationStep (hop, frame.hasSignal);
}

bool KeyEngine::vocalLike() const noexcept
{
    return soundsLikeSoloVoice (pitch.getVoicedFrames(), pitch.getPitchedFrames(), lowEnergy.getSubEnergy(), lowEnergy.getTotalEnergy());
}

KeyContext KeyEngine::keyContext (bool voice) const noexcept
{
    return keyContextFor (profile, sourceMode, voice, spectral.getBassLong(), chords.getKeyHint());
}

void KeyEngine::publicationStep (double hop, bool hadSignal) noexcept
{
    double mixed[numPitchClasses];
    const bool voice = vocalLike();
    mixChroma (profile, sourceMode, voice, spectral.getChromaLong(), spectral.getBassLong(), pitch.getVoiceChroma(), mixed);

    writeMeters();
    work.vocalLike = voice;

    const auto context = keyContext (voice);
    // Order matters from here: decide writes the key and its confirmation into work, the orbit
    // update reads both, and copyTo then adds the sections before the snapshot is published.
    decision.decide (scorer, { mixed, chords.getLong(), context, activeSeconds, hop }, work);

    if (hadSignal && activeSeconds > 0.0)
        updateOrbit (hop, context);

    orbit.copyTo (work);
    tryPublish();

    if (publicationObserver)
        publicationObserver (work);
}

void KeyEngine::writeMeters() noexcept
{
    work.activeSeconds = (float) activeSeconds;
    work.inputLevel = analysis::clampTo (tuning::inputLevelScale * conditioner.getPeakLevel(), 0.0f, 1.0f);
    work.lowEnergyRatio = (float) lowEnergy.lowEnergyRatio();
    work.keyHint = chords.getKeyHint();

    const auto& chordLong = chords.getLong();
    double total = 0.0;
    for (double c : chordLong)
        total += c;

    // Shares of the total: a chord with 3 out of 12 gets 0.25. While the total is 0 every share is
    // written as 0 instead of dividing.
    for (int i = 0; i < numKeys; ++i)
        work.chordShare[i] = total > 0.0 ? (float) (chordLong[i] / total) : 0.0f;

    work.bpm = tempo.getBpm() > 0.0 ? (float) tempo.getBpm() : decision.getRestoredBpm();
}

void KeyEngine::updateOrbit (double hop, const KeyContext& context) noexcept
{
    double shortTerm[numPitchClasses];
    // Normalising works in place, so it gets a copy; the accumulator itself must keep its scale
    // for later steps.
    std::copy (std::begin (spectral.getMixShort()), std::end (spectral.getMixShort()), shortTerm);
    analysis::normaliseToSum (shortTerm);

    const auto ranked = scorer.rankKeys (shortTerm, chords.getShort(), context);
    orbit.update (ranked, work.key, work.confirmed, activeSeconds, hop);
}

void KeyEngine::tryPublish() noexcept
{
    // Trying instead of waiting keeps the audio thread from stalling on a reader. On failure
    // published keeps its old, complete contents, and a retry copies work as it is by then.
    const juce::SpinLock::ScopedTryLockType lock (publishLock);

    if (lock.isLocked())
        published = work;

    publicationPending = ! lock.isLocked();
}

void KeyEngine::retryPublication() noexcept
{
    if (publicationPending)
        tryPublish();
}

void KeyEngine::readSnapshot (KeySnapshot& out) const noexcept
{
    const juce::SpinLock::ScopedLockType lock (publishLock);
    out = published;
}

KeySnapshot KeyEngine::readSnapshot() const noexcept
{
    KeySnapshot out;
    readSnapshot (out);
    return out;
}

void KeyEngine::restoreResult (int key, float score, float bpm) noexcept
{
    // Saved values come from outside: a key that is no key, or a value that is not a
    // number, must never reach the display.
    if (key < -1 || key >= numKeys)
        key = -1;
    score = std::isfinite (score) ? analysis::clampTo (score, 0.0f, 1.0f) : 0.0f;
    if (! (bpm >= lowestRestoredBpm && bpm <= highestRestoredBpm))
        bpm = 0.0f;

    work.score = score;
    work.key = key;
    work.certainty = key < 0 ? 0.0f : std::min (score, (float) tuning::maxCertainty);
    work.bpm = bpm;
    work.confirmed = key >= 0;
    // The decision needs these values too because later publication steps rewrite work;
    // writeMeters, for one, falls back on the restored tempo until the tracker has its own.
    decision.restore (key, score, bpm);
    tryPublish();
}

void KeyEngine::setPublicationObserver (std::function<void (const KeySnapshot&)> observer)
{
    publicationObserver = std::move (observer);
}
