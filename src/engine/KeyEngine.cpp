#include "engine/KeyEngine.h"

#include "engine/AnalysisMath.h"

KeyEngine::KeyEngine() = default;
KeyEngine::~KeyEngine() = default;

void KeyEngine::prepare (double sampleRate)
{
    conditioner.prepare (sampleRate);
    inputSampleCount = 0;
    reset();
}

void KeyEngine::reset() noexcept
{
    conditioner.reset();
    hopCounter = 0;
    activeSeconds = 0.0;
    restoredKey = -1;
    restoredScore = restoredBpm = 0.0f;

    work = emptySnapshot();
    tryPublish();
}

void KeyEngine::setSourceMode (int mode) noexcept
{
    sourceMode = analysis::clampTo (mode, 0, 2);
}

void KeyEngine::process (const float* samples, int count) noexcept
{
    if (! conditioner.isPrepared())
        return;

    for (int i = 0; i < count; ++i)
    {
        ++inputSampleCount;
        float s = 0.0f;

        if (conditioner.push (samples[i], s))
            processDecimated (s);
    }
}

void KeyEngine::processDecimated (float) noexcept
{
    if (++hopCounter == hopSize)
    {
        hopCounter = 0;
        analysisStep();
    }
}

void KeyEngine::analysisStep() noexcept
{
    const double hop = hopSize / conditioner.getAnalysisRate();

    const auto& ring = conditioner.ring();
    const int start = conditioner.getRingWrite();
    double sumSquares = 0.0;

    for (int i = 0; i < SignalConditioner::ringSize; ++i)
    {
        const double v = ring[(size_t) ((start + i) % SignalConditioner::ringSize)];
        sumSquares += v * v;
    }

    const bool hasSignal = std::sqrt (sumSquares / SignalConditioner::ringSize) > 0.0025;

    if (hasSignal)
        activeSeconds += hop;

    publicationStep (hop, hasSignal);
}

void KeyEngine::publicationStep (double, bool) noexcept
{
    work.activeSeconds = (float) activeSeconds;
    work.inputLevel = analysis::clampTo (2.0f * conditioner.getPeakLevel(), 0.0f, 1.0f);
    work.bpm = restoredBpm;

    if (restoredKey >= 0)
    {
        work.key = restoredKey;
        work.score = work.certainty = restoredScore;
        work.confirmed = true;
    }

    tryPublish();

    if (publicationObserver)
        publicationObserver (work);
}

void KeyEngine::tryPublish() noexcept
{
    const juce::SpinLock::ScopedTryLockType lock (publishLock);

    if (lock.isLocked())
        published = work;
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
    work.score = score;
    work.key = key;
    work.certainty = key < 0 ? 0.0f : score;
    work.bpm = bpm;
    work.confirmed = key >= 0;
    restoredScore = score;
    restoredBpm = bpm;
    restoredKey = key;
    tryPublish();
}

void KeyEngine::setPublicationObserver (std::function<void (const KeySnapshot&)> observer)
{
    publicationObserver = std::move (observer);
}
