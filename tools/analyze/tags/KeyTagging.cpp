/*
 * Writes the key and tempo into a file's tags by way of a checked copy. tagFile turns the request
 * into tag texts, stops early when there is no key, the tags are damaged or the values are already
 * there, and otherwise gives rewriteThroughCopy two callbacks: one edits the copy, the other
 * compares it with the original. Each outcome carries a status and a line of text.
 */
#include "KeyTagging.h"

#include "SafeFileRewrite.h"
#include "TagRegion.h"

namespace
{
TagOutcome outcome (TagStatus status, const std::string& message)
{
    return { status, message };
}

// An empty wanted tempo means there is none to write, so whatever tempo the file has is accepted:
// wanted "Am" with no tempo matches a file holding "Am" and "128".
bool alreadyCarries (const KeyTempoTags& current, const KeyTempoTags& wanted)
{
    return current.key == wanted.key && (wanted.tempo.empty() || current.tempo == wanted.tempo);
}

bool readsBackAsWritten (const std::string& copy, const KeyTempoTags& wanted, std::string& error)
{
    const auto reread = readKeyTempoTags (copy);

    if (! reread.readable)
        error = "the tagged copy does not read back: " + reread.error;
    else if (! alreadyCarries (reread.tags, wanted))
        error = "the tagged copy reads back other values";
    else
        return true;

    return false;
}
// Every other field reads back with the same name and value from the copy.
bool keepsOtherFields (const std::string& original, const std::string& copy, std::string& error)
{
    const auto before = otherTagFields (original);

    // An empty answer for the original fails the check, since two empty answers would match
    // without showing that anything was kept.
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
} // namespace

// An empty string means the file can be tagged. The checks run from damaged tags to unwritable
// tags to a file that cannot be rewritten, and the first reason found is returned.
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
    auto text = std::string (keyFieldName (container)) + "=" + tags.key;

    if (! tags.tempo.empty())
        text += std::string (" ") + tempoFieldName (container) + "=" + tags.tempo;

    return text;
}

// Tags that cannot be read give false, the same as a file without a key.
bool hasKeyTag (const std::string& path)
{
    const auto current = readKeyTempoTags (path);
    return current.readable && ! current.tags.key.empty();
}

TagOutcome tagFile (const std::string& path, const TagRequest& request, const SameAudioCheck& sameAudio)
{
    const auto container = tagContainerFor (path);
    const KeyTempoTags wanted { keyTagText (request.key, request.notation), tempoTagText (request.bpm) };

    if (wanted.key.empty())
        return outcome (TagStatus::noKeyFound, "no key found, no tags written");

    // This snapshot of the raw tags is also what the check below compares the copy with, so it has
    // to be taken before the rewrite.
    const auto region = readTagRegion (path);
    const auto refusal = regionRefusal (region);

    if (! refusal.empty())
        return outcome (TagStatus::failed, "not tagged: " + refusal);

    const auto current = readKeyTempoTags (path);

    if (! current.readable)
        return outcome (TagStatus::failed, current.error);

    const auto fields = describeTags (container, wanted);

    // Comes before the dry run, so a dry run also reports a file that needs no change as already
    // tagged, even if it could not be written.
    if (alreadyCarries (current.tags, wanted))
        return outcome (TagStatus::alreadyTagged, "already tagged " + fields);

    if (request.dryRun)
    {
        const auto wouldRefuse = whyNotTaggable (path);
        return wouldRefuse.empty() ? outcome (TagStatus::wouldWrite, "would write " + fields)
                                   : outcome (TagStatus::failed, "not tagged: " + wouldRefuse);
    }

    // Both callbacks hold references to locals of this call, so they must not be kept beyond it.
    const CopyEdit edit = [&wanted] (const std::string& copy, std::string& error)
    { return writeKeyTempoTags (copy, wanted, error); };

    const CopyCheck check = [&wanted, &sameAudio, &region] (const std::string& original, const std::string& copy, std::string& error)
    {
        // && stops at the first failed check, so error holds that check's reason.
        return readsBackAsWritten (copy, wanted, error) && keepsRawTags (region, copy, error) && keepsOtherFields (original, copy, error)
               && sameAudio (original, copy, error);
    };

    const auto result = rewriteThroughCopy (path, edit, check);

    if (! result.replaced)
        return outcome (TagStatus::failed, "not tagged: " + result.error);

    return outcome (TagStatus::written, "wrote " + fields);
}
