/*
 * Decides which key and tempo texts should go into a file, without touching the file itself.
 * planTags turns the evidence into tag text, settles each field independently through chooseField
 * and gathers the reasons for missing or unproven values. carriesTags compares a set of tags with
 * a wanted set.
 */
#include "analyzer/tags/TagWritePolicy.h"

namespace
{
struct FieldChoice
{
    std::string write, replaced;
};

// One field: `found` is this run's value (empty when none was found).
FieldChoice chooseField (const std::string& found, bool proven, const std::string& current, bool overwrite)
{
    // Text equal to the current value is neither added nor replaced, so the choice stays empty.
    // With current "120" and found "121", a proven value gives write "121" and replaced "120"; an
    // unproven one does so only under overwrite.
    const bool replaces = ! current.empty() && current != found;
    const bool adds = current.empty();

    if (found.empty() || (! proven && (adds || ! overwrite)) || (! adds && ! replaces))
        return {};

    return { found, replaces ? current : std::string() };
}

void addReason (std::string& reasons, const std::string& reason)
{
    reasons += (reasons.empty() ? "" : "; ") + reason;
}

std::string unprovenReasons (const TagEvidence& found, const std::string& key, const std::string& tempo)
{
    std::string reasons;

    if (key.empty())
        addReason (reasons, "no key found");
    else if (! found.keyConfirmed)
        addReason (reasons, "the key " + key + " is not confirmed");

    if (tempo.empty())
        addReason (reasons, "no tempo found");
    else if (! found.steadyBeat)
        addReason (reasons, "its " + tempo + " BPM has no steady beat");

    return reasons;
}
} // namespace

TagPlan planTags (const TagEvidence& found, const KeyTempoTags& current, TagNotation notation, bool overwrite)
{
    const auto key = keyTagText (found.key, notation);
    const auto tempo = tempoTagText (found.bpm);
    const auto keyChoice = chooseField (key, found.keyConfirmed, current.key, overwrite);
    const auto tempoChoice = chooseField (tempo, found.steadyBeat, current.tempo, overwrite);

    TagPlan plan;
    plan.write = { keyChoice.write, tempoChoice.write };
    plan.replaced = { keyChoice.replaced, tempoChoice.replaced };
    // Reasons depend on the evidence alone, so an unproven value written under overwrite is still
    // listed.
    plan.unproven = unprovenReasons (found, key, tempo);
    return plan;
}

bool carriesTags (const KeyTempoTags& tags, const KeyTempoTags& wanted)
{
    // An empty wanted field accepts any text.
    return (wanted.key.empty() || tags.key == wanted.key) && (wanted.tempo.empty() || tags.tempo == wanted.tempo);
}
