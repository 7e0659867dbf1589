/*
 * Steps from chunk header to chunk header through a RIFF file until the ID3 chunk turns up, then
 * reads its name or overwrites it where it stands, so that no chunk has to move.
 */
#include "analyzer/tags/RiffChunks.h"

#include "analyzer/platform/NativePath.h"

#include <taglib/tfilestream.h>

#include <cctype>
#include <cstdint>

namespace
{
bool isId3ChunkName (const TagLib::ByteVector& name)
{
    return name.size() == 4 && std::toupper ((unsigned char) name[0]) == 'I' && std::toupper ((unsigned char) name[1]) == 'D'
           && name[2] == '3' && name[3] == ' ';
}

// The offset of the file's ID3 chunk header, or -1.
long findId3Chunk (TagLib::FileStream& file)
{
    const long size = file.length();

    // The first chunk follows the 12 bytes of RIFF mark, size and form type.
    for (long at = 12; at + 8 <= size;)
    {
        file.seek (at);
        const auto header = file.readBlock (8);

        if (header.size() < 8)
            break;

        if (isId3ChunkName (header.mid (0, 4)))
            return at;

        const auto length = (long) header.toUInt (4, false);
        // The size field leaves out the byte that pads an odd chunk: a length of 5 advances 8 + 5
        // + 1 = 14 bytes.
        at += 8 + length + (length & 1);
    }

    return -1;
}
} // namespace

std::string id3ChunkName (const std::string& path)
{
    TagLib::FileStream file (toNativePath (path).c_str(), true);
    const auto at = file.isOpen() ? findId3Chunk (file) : -1;

    if (at < 0)
        return {};

    file.seek (at);
    const auto name = file.readBlock (4);
    return std::string (name.data(), name.size());
}

bool renameId3Chunk (const std::string& path, const std::string& name, std::string& error)
{
    TagLib::FileStream file (toNativePath (path).c_str(), false);
    const auto at = file.isOpen() && ! file.readOnly() ? findId3Chunk (file) : -1;

    if (at < 0)
    {
        error = "the tagged copy has no ID3 chunk";
        return false;
    }

    file.seek (at);
    // The name must be four bytes long, as a fifth would overwrite the chunk's size.
    file.writeBlock (TagLib::ByteVector (name.data(), (unsigned int) name.size()));
    return true;
}
