/*
 * Decides whether a file needs new key and tempo tags and, if so, writes them through a checked
 * copy. tagFile builds the wanted texts, compares them with the tags in the file, and hands an
 * edit and a check to rewriteThroughCopy. The original is replaced only when the copy's tags, its
 * other fields and its audio all pass.
 */
#include "KeyTagging.h"

#include "SafeFileRewrite.h"

namespace
{
TagOutcome outcome (TagStatus status, const std::string& message)
{
    return { status, message };
}

// An empty wanted tempo matches whatever the file has: key "Am" with no tempo is already carried
// by a file with "Am" and "128".
bool alreadyCarries (const KeyTempoTags& current, const KeyTempoTags& wanted)
{
    return current.key == wanted.key && (wanted.tempo.empty() || current.tempo == wanted.tempo);
}

// Reads the copy afresh from disk, so the values compared are those a later reader will get.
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

    // An empty answer for the original is refused too, even when the copy's is also empty.
    if (! before.empty() && before == otherTagFields (copy))
        return true;

    error = "the tagged copy would change other tag fields";
    return false;
}
} // namespace

std::string describeTags (TagContainer container, const KeyTempoTags& tags)
{
    auto text = std::string (keyFieldName (container)) + "=" + tags.key;

    if (! tags.tempo.empty())
        text += std::string (" ") + tempoFieldName (container) + "=" + tags.tempo;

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
    const KeyTempoTags wanted { keyTagText (request.key, request.notation), tempoTagText (request.bpm) };

    // Tested before the file is read, so without a key even a known tempo is not written.
    if (wanted.key.empty())
        return outcome (TagStatus::noKeyFound, "no key found, no tags written");

    const auto current = readKeyTempoTags (path);

    if (! current.readable)
        return outcome (TagStatus::failed, current.error);

    const auto fields = describeTags (container, wanted);

    // Comes before the dry-run test, so a dry run also reports files that need no change.
    if (alreadyCarries (current.tags, wanted))
        return outcome (TagStatus::alreadyTagged, "already tagged " + fields);

    if (request.dryRun)
        return outcome (TagStatus::wouldWrite, "would write " + fields);

    // The lambdas capture by reference, which holds because rewriteThroughCopy takes them within
    // this call, while wanted and sameAudio still exist.
    const CopyEdit edit = [&wanted] (const std::string& copy, std::string& error)
    { return writeKeyTempoTags (copy, wanted, error); };

    // Stops at the first failure, whose reason is then the one in error. The audio comparison,
    // which decodes both files, comes last.
    const CopyCheck check = [&wanted, &sameAudio] (const std::string& original, const std::string& copy, std::string& error)
    { return readsBackAsWritten (copy, wanted, error) && keepsOtherFields (original, copy, error) && sameAudio (original, copy, error); };

    const auto result = rewriteThroughCopy (path, edit, check);

    if (! result.replaced)
        return outcome (TagStatus::failed, "not tagged: " + result.error);

    return outcome (TagStatus::written, "wrote " + fields);
}
