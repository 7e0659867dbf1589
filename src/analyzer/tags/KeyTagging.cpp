#include "analyzer/tags/KeyTagging.h"

#include "analyzer/tags/SafeFileRewrite.h"
#include "analyzer/tags/TagRegion.h"
#include "analyzer/tags/TagWritePolicy.h"

namespace
{
TagOutcome outcome (TagStatus status, const std::string& message)
{
    return { status, message };
}

bool readsBackAsWritten (const std::string& copy, const KeyTempoTags& wanted, std::string& error)
{
    const auto reread = readKeyTempoTags (copy);

    if (! reread.readable)
        error = "the tagged copy does not read back: " + reread.error;
    else if (! carriesTags (reread.tags, wanted))
        error = "the tagged copy reads back other values";
    else
        return true;

    return false;
}
// Every other field reads back with the same name and value from the copy.
bool keepsOtherFields (const std::string& original, const std::string& copy, std::string& error)
{
    const auto before = otherTagFields (original);

    if (! before.empty() && before == otherTagFields (copy))
        return true;

    error = "the tagged copy would change other tag fields";
    return false;
}

const char* const damagedTags = "its tags are damaged; nothing was changed";

std::string regionRefusal (const TagRegion& region)
{
    return region.damage.empty() ? std::string() : damagedTags;
}

// The tag library saves only what it could parse: the copy's raw tag bytes must still hold every
// frame, entry, item, block and chunk of the original but the key and tempo.
bool keepsRawTags (const TagRegion& original, const std::string& copy, std::string& error)
{
    const auto after = readTagRegion (copy);

    if (after.damage.empty() && keepsEveryPiece (original, after))
        return true;

    error = "the tagged copy would change other tag fields";
    return false;
}

std::string withReasons (const std::string& text, const std::string& reasons)
{
    return reasons.empty() ? text : text + "; " + reasons;
}

bool isEmpty (const KeyTempoTags& tags)
{
    return tags.key.empty() && tags.tempo.empty();
}

// The proven values of the plan's evidence that the file already carries.
KeyTempoTags provenAndCarried (const TagRequest& request, const KeyTempoTags& current)
{
    const auto key = request.keyConfirmed ? keyTagText (request.key, request.notation) : std::string();
    const auto tempo = request.steadyBeat ? tempoTagText (request.bpm) : std::string();
    return { key == current.key ? key : std::string(), tempo == current.tempo ? tempo : std::string() };
}

// Why nothing is written: the file already carries the proven values, or none is proven.
TagOutcome nothingWritten (TagContainer container, const TagRequest& request, const KeyTempoTags& current, const std::string& reasons)
{
    const auto carried = provenAndCarried (request, current);

    if (! isEmpty (carried))
        return outcome (TagStatus::alreadyTagged, withReasons ("already tagged " + describeTags (container, carried), reasons));

    if (! isEmpty (current))
        return outcome (TagStatus::nothingToWrite, "kept " + describeTags (container, current) + ": " + reasons);

    return outcome (TagStatus::nothingToWrite, "no tags written: " + reasons);
}

std::string writtenMessage (TagContainer container, const TagPlan& plan, bool dryRun)
{
    auto text = (dryRun ? "would write " : "wrote ") + describeTags (container, plan.write);

    if (! isEmpty (plan.replaced))
        text += ", replacing " + describeTags (container, plan.replaced);

    return withReasons (text, plan.unproven);
}

// The real run's every step on a copy; in a dry run the copy passes its checks and is then
// refused, so that nothing is replaced.
TagOutcome writeThroughCopy (const std::string& path, const TagRegion& region, const KeyTempoTags& wanted, bool dryRun, const SameAudioCheck& sameAudio)
{
    bool rehearsed = false;

    const CopyEdit edit = [&wanted] (const std::string& copy, std::string& error)
    { return writeKeyTempoTags (copy, wanted, error); };

    const CopyCheck check = [&] (const std::string& original, const std::string& copy, std::string& error)
    {
        if (! (readsBackAsWritten (copy, wanted, error) && keepsRawTags (region, copy, error) && keepsOtherFields (original, copy, error)
               && sameAudio (original, copy, error)))
            return false;

        rehearsed = dryRun;
        return ! dryRun;
    };

    const auto result = rewriteThroughCopy (path, edit, check);

    if (rehearsed)
        return outcome (TagStatus::wouldWrite, {});

    if (! result.replaced)
        return outcome (TagStatus::failed, "not tagged: " + result.error);

    return outcome (TagStatus::written, {});
}
} // namespace

std::string whyNotTaggable (const std::string& path)
{
    const auto refusal = regionRefusal (readTagRegion (path));

    if (! refusal.empty())
        return refusal;

    const auto writing = whyTagsCannotBeWritten (path);
    return writing.empty() ? whyNotRewritable (path) : writing;
}

std::string describeTags (TagContainer container, const KeyTempoTags& tags)
{
    std::string text;

    if (! tags.key.empty())
        text = std::string (keyFieldName (container)) + "=" + tags.key;

    if (! tags.tempo.empty())
        text += (text.empty() ? "" : " ") + std::string (tempoFieldName (container)) + "=" + tags.tempo;

    return text;
}

bool hasKeyTag (const std::string& path)
{
    const auto current = readKeyTempoTags (path);
    return current.readable && ! current.tags.key.empty();
}

TagOutcome tagFile (const std::string& path, const TagRequest& request, const SameAudioCheck& sameAudio)
{
    const auto container = tagContainerFor (path);
    const auto region = readTagRegion (path);
    const auto refusal = regionRefusal (region);

    if (! refusal.empty())
        return outcome (TagStatus::failed, "not tagged: " + refusal);

    const auto current = readKeyTempoTags (path);
    const auto currentTags = current.readable ? current.tags : KeyTempoTags {};
    const TagEvidence found { request.key, request.keyConfirmed, request.bpm, request.steadyBeat };
    const auto plan = planTags (found, currentTags, request.notation, request.overwrite);

    if (isEmpty (plan.write))
        return nothingWritten (container, request, currentTags, plan.unproven);

    if (! current.readable)
        return outcome (TagStatus::failed, current.error);

    if (request.dryRun)
    {
        // The refusals that come after the copy's checks in a real run (the file's links and
        // owner) are found first, so that a dry run never says "would write" for them.
        const auto wouldRefuse = whyNotTaggable (path);

        if (! wouldRefuse.empty())
            return outcome (TagStatus::failed, "not tagged: " + wouldRefuse);
    }

    auto written = writeThroughCopy (path, region, plan.write, request.dryRun, sameAudio);

    if (written.message.empty())
        written.message = writtenMessage (container, plan, request.dryRun);

    return written;
}
