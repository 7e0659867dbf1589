#pragma once

#include <string>

// The containers FFmpeg may read for us, by its demuxer names: audio files only. Anything
// else it recognises (playlists, scripts, image sequences, network manifests) would make
// FFmpeg open other files or addresses named inside the file, so it is refused.
const char* readableFormatList() noexcept;

bool isReadableFormat (const char* demuxerName) noexcept;

// What a file FFmpeg recognised as this format is, for the error line: "a playlist, and its
// entries are not opened".
std::string unreadableFormatReason (const char* demuxerName);
