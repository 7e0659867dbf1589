#pragma once

#include "analyzer/tags/TagFile.h"

#include <string>
#include <vector>

// The comments of the Vorbis or Opus stream of an Ogg file that holds other streams beside it,
// such as a cover picture as a video stream: the tag library reads and writes the comments of
// single-stream files only. Only that stream's header pages are rewritten; every other page
// keeps its bytes, and the stream's later pages only their sequence numbers.

struct OggComments
{
    bool readable = false;
    std::string error; // why the comments could not be read
    std::vector<std::string> entries; // "NAME=value", as stored
};

OggComments readOggComments (const std::string& path);

// The key and tempo among them, as readKeyTempoTags gives them.
KeyTempoTags keyTempoOf (const OggComments& comments);

// Sets INITIALKEY and, when given, BPM; every other entry keeps its bytes and its place.
bool writeOggComments (const std::string& path, const KeyTempoTags& tags, std::string& error);
