/*
 * Matches a demuxer name against a fixed list of accepted ones and words the refusal for others.
 * Both sides may hold several comma-separated names, so anyNameIn cuts the demuxer's name into
 * parts and nameListContains looks up each. Parts are passed as pointer and length, without
 * copying.
 */
#include "analyzer/decode/FfmpegFormats.h"

#include <cstring>

namespace
{
// One entry per demuxer; FFmpeg matches a name such as "mov,mp4,m4a,3gp,3g2,mj2" by any
// of its parts.
constexpr const char* readableFormats = "wav,w64,aiff,flac,ogg,mp3,aac,mov,matroska,caf,au,ac3,eac3,dts,ape,wv,mpc,mpc8,asf";

bool nameListContains (const char* list, const char* name, size_t nameLength)
{
    for (const char* entry = list; *entry != 0;)
    {
        const char* end = std::strchr (entry, ',');
        const size_t length = end != nullptr ? (size_t) (end - entry) : std::strlen (entry);

        // The lengths must agree first, or "mpc" would also match the start of "mpc8".
        if (length == nameLength && std::strncmp (entry, name, length) == 0)
            return true;

        if (end == nullptr)
            break;
        entry = end + 1;
    }

    return false;
}

// True when any of the comma-separated names in demuxerName is in list.
bool anyNameIn (const char* list, const char* demuxerName)
{
    for (const char* name = demuxerName; *name != 0;)
    {
        const char* end = std::strchr (name, ',');
        const size_t length = end != nullptr ? (size_t) (end - name) : std::strlen (name);

        // One listed part is enough: "mov,mp4,m4a" passes on "mov".
        if (nameListContains (list, name, length))
            return true;

        if (end == nullptr)
            break;
        name = end + 1;
    }

    return false;
}
} // namespace

const char* readableFormatList() noexcept
{
    return readableFormats;
}

bool isReadableFormat (const char* demuxerName) noexcept
{
    // Null is refused here because anyNameIn dereferences its argument at once.
    return demuxerName != nullptr && anyNameIn (readableFormats, demuxerName);
}

std::string unreadableFormatReason (const char* demuxerName)
{
    const std::string name = demuxerName != nullptr ? demuxerName : "?";

    // The "?" standing for null is in no list, so null gets the general reason.
    if (anyNameIn ("hls,concat,dash,ffmetadata", name.c_str()))
        return "a playlist, and its entries are not opened";

    return "a file of a format not read here (" + name + ")";
}
