#pragma once

#include <string>
#include <vector>

// A file's tags as raw bytes, read without the tag library: every frame, comment entry, item,
// metadata block and chunk but the key and tempo fields themselves. The tag library drops
// what it cannot parse when it saves, so the tagged copy is checked against these bytes, and
// a file whose tag structure is damaged is left alone before anything is written.
struct TagRegion
{
    std::string damage; // empty when the tag structure is sound: what is wrong with it
    std::vector<std::string> pieces; // each prefixed with the structure it came from
};

TagRegion readTagRegion (const std::string& path);

// True when every piece of before is among the pieces of after, each matched once: the other
// fields survived byte for byte (Vorbis comment names compared without case, as the format
// defines them), whatever order they were rendered in.
bool keepsEveryPiece (const TagRegion& before, const TagRegion& after);
