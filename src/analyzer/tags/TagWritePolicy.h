#pragma once

#include "analyzer/tags/KeyTagText.h"
#include "analyzer/tags/TagFile.h"

#include <string>

// What the analysis found in one file, and whether each value is proven.
struct TagEvidence
{
    int key = -1;
    bool keyConfirmed = false;
    float bpm = 0.0f;
    bool steadyBeat = false; // the tempo passed the steady-beat test (BeatEvidence.h)
};

// The fields a run writes into one file.
struct TagPlan
{
    KeyTempoTags write; // an empty field is left as it is
    KeyTempoTags replaced; // the file's own values that `write` replaces
    std::string unproven; // the values found but not written as proven, for the file's line
};

// A tag is a lasting claim: a key is written only when it is confirmed, a tempo only when it
// passes the steady-beat test. An unproven value is never added where the file has none;
// where the file has a value of its own (from any program) a proven value replaces it, an
// unproven one only when `overwrite` is set.
TagPlan planTags (const TagEvidence& found, const KeyTempoTags& current, TagNotation notation, bool overwrite);

// True when the fields the plan leaves alone and the ones it writes read as `wanted` in `tags`.
bool carriesTags (const KeyTempoTags& tags, const KeyTempoTags& wanted);
