#pragma once

#include "analyzer/tags/KeyTagText.h"
#include "analyzer/tags/TagFile.h"

#include <functional>
#include <string>

struct TagRequest
{
    int key = -1;
    float bpm = 0.0f;
    TagNotation notation = TagNotation::standard;
    bool dryRun = false; // go through every step on a copy, but replace nothing
    // Whether each value is proven (TagWritePolicy.h). A caller that names its values
    // itself has them taken as proven; a library run passes what the analysis showed.
    bool keyConfirmed = true;
    bool steadyBeat = true;
    bool overwrite = false; // unproven values replace the file's own too
};

enum class TagStatus
{
    written,
    wouldWrite, // dry run: a real run would have written the tags
    alreadyTagged, // the file already carries the proven values
    nothingToWrite, // nothing found is proven, and nothing is overwritten
    failed // the file was left as it was
};

struct TagOutcome
{
    TagStatus status = TagStatus::failed;
    std::string message; // for a person: what was written, or why nothing was
};

// True when both files decode to the same samples; otherwise false with a reason.
using SameAudioCheck = std::function<bool (const std::string& original, const std::string& copy, std::string& error)>;

// Writes the key and tempo tags of one file through a checked copy: the copy's tags must
// read back as written, its raw tag bytes keep every other field (TagRegion.h), and its audio
// must decode exactly as the original's. A dry run takes the same steps and decisions and
// only leaves out replacing the file.
TagOutcome tagFile (const std::string& path, const TagRequest& request, const SameAudioCheck& sameAudio);

// Why tagFile would refuse the file whatever its key: damaged tags, a file the tag library
// cannot read, an ID3v2 version that cannot be kept, or a file the checked rewrite refuses
// (read-only, hard-linked, another user's). Found without changing anything, for a dry run to
// predict what a real run does; empty when a real run would write.
std::string whyNotTaggable (const std::string& path);

// "TKEY=Am TBPM=128": the fields given, as they are (or would be) written.
std::string describeTags (TagContainer container, const KeyTempoTags& tags);

// True when the file carries a key tag in its container's field.
bool hasKeyTag (const std::string& path);
