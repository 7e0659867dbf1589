#pragma once

#include "engine/KeySnapshot.h"

// What the window shows, refreshed by the editor's tick and read by the views and the orb
// while they paint. Every clock advances by 1/30 s per tick, never by measured time.
struct DisplayState
{
    KeySnapshot snapshot; // the result copied from the processor at the last tick
    double clockSeconds = 0.0; // animation clock
    double spinPhase = 0.0; // free-running phase of the helix
    double revealSeconds = 99.0; // seconds since the current key was first shown
    bool listening = true; // "listen" above 0.5 at the last tick
    bool hasKey = false; // snapshot.confirmed and snapshot.key >= 0
};
