#pragma once

#include "engine/RefinedTempo.h"

// How strongly a file's onsets repeat at its tempo: what a tempo tag rests on. Both values
// are the refined tempo's mean normalised autocorrelation of the onset envelope, over the
// whole file.
struct BeatEvidence
{
    float atBeat = 0.0f; // at the beat period of the tempo found
    float faster = 0.0f; // the highest at any period shorter than the fastest tempo's
};

// Zero evidence when no tempo was found or the refined tempo made no estimate (the classic
// profile does not run it).
BeatEvidence measureBeatEvidence (const RefinedTempo& tempo, double envelopeRate, double bpm);

// The steady-beat test: the onsets repeat at the beat period with a correlation of at
// least the engine's threshold of a real beat (0.3, the one the classic tempo accepts an
// estimate with), and more strongly there than at any period shorter than the fastest
// tempo (200 BPM). Noise repeats nowhere; a steady tone or a drone repeats faster than any
// beat (its partials beat against each other and against the envelope's clock), and a
// tempo named from it is only a multiple of that.
bool isSteadyBeat (const BeatEvidence& evidence);
