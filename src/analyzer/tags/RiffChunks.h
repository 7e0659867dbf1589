#pragma once

#include <string>

// The ID3 chunk of a WAV file, found by its name in either case.

// "ID3 " or "id3 ", as the file has it; empty when it has none.
std::string id3ChunkName (const std::string& path);

// Gives the file's ID3 chunk the name given, in place. False, with a reason, on failure.
bool renameId3Chunk (const std::string& path, const std::string& name, std::string& error);
