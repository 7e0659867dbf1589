#pragma once

#include <string>

// The key and tempo fields of a file's tags, as text; an empty string is a field that is
// absent (when reading) or left alone (when writing).
struct KeyTempoTags
{
    std::string key;
    std::string tempo;
};

// The tag each container carries its key and tempo in.
enum class TagContainer
{
    none, // no tag support for this file type
    mpeg, // ID3v2 TKEY / TBPM
    wav, // ID3v2 chunk: TKEY / TBPM
    aiff, // ID3v2 chunk: TKEY / TBPM
    flac, // Vorbis comment INITIALKEY / BPM
    ogg, // Ogg Vorbis or Opus: Vorbis comment INITIALKEY / BPM
    mp4 // freeform ----:com.apple.iTunes:initialkey and tmpo
};

// Chosen by the file name's extension, as the tag library itself does.
TagContainer tagContainerFor (const std::string& path);

// The names of the two fields in that container, for messages ("TKEY", "tmpo", ...).
const char* keyFieldName (TagContainer container);
const char* tempoFieldName (TagContainer container);

struct TagReadResult
{
    bool readable = false;
    std::string error; // why the tags could not be read
    KeyTempoTags tags;
};

TagReadResult readKeyTempoTags (const std::string& path);

// Every tag field of the file but the key and tempo, as one text, so that two files can be
// compared: empty when the file cannot be read.
std::string otherTagFields (const std::string& path);

// Why writeKeyTempoTags would refuse the file (an ID3v2 version that cannot be kept, a file the
// library cannot read), found without changing it; empty when it would write.
std::string whyTagsCannotBeWritten (const std::string& path);

// Sets the key and the tempo, each when given, in the file at path, in place. Every other field,
// picture and tag stays; an ID3v2 tag keeps its version and is added (as ID3v2.3) only where
// the file has none; no other tag type is added. False, with a reason, on any failure.
bool writeKeyTempoTags (const std::string& path, const KeyTempoTags& tags, std::string& error);
