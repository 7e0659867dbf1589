/*
 * Reads and replaces the key and tempo comments of Ogg files that carry a Vorbis or Opus stream
 * beside at least one other stream. The whole file is held in memory: HeaderedStream splits it
 * into pages and gathers the header packets, and CommentPacket takes the comment packet apart. For
 * a write, the changed packet and any setup packet are laced into new pages, which take the place
 * of the old header pages. Later pages of that stream keep their data and get at most a new
 * sequence number and checksum; pages of other streams are copied as they are.
 */
#include "analyzer/tags/OggComments.h"

#include "analyzer/platform/NativePath.h"

#include <taglib/tfilestream.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace
{
using Bytes = std::string;

// Ogg files with a cover stream are songs: a bigger one is not read whole.
constexpr long largestFile = 1L << 30;

std::uint32_t byteAt (const Bytes& b, size_t at)
{
    // A plain char may be signed, so without the cast a byte such as 0xff would widen to
    // 0xffffffff.
    return (std::uint8_t) b[at];
}

// The caller must have checked that four bytes exist at this position.
std::uint32_t littleEndian32 (const Bytes& b, size_t at)
{
    return byteAt (b, at) | byteAt (b, at + 1) << 8 | byteAt (b, at + 2) << 16 | byteAt (b, at + 3) << 24;
}

Bytes littleEndianBytes (std::uint32_t value)
{
    return { (char) (value & 0xff), (char) ((value >> 8) & 0xff), (char) ((value >> 16) & 0xff), (char) (value >> 24) };
}

std::string upper (std::string text)
{
    std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c)
                    { return (char) std::toupper (c); });
    return text;
}

// Where one page lies in the file's bytes. The positions hold only for the buffer they were read
// from.
struct Page
{
    size_t start = 0;
    size_t length = 0; // header, lacing and data
    size_t dataStart = 0;
    std::uint32_t serial = 0;
    std::uint32_t sequence = 0;
    bool beginsStream = false;
    Bytes lacing;
};

// Every page of the file, which must be nothing but pages.
bool readPages (const Bytes& file, std::vector<Page>& pages)
{
    for (size_t at = 0; at < file.size();)
    {
        // 27 bytes is the fixed part of a page header; the last of them counts the lacing bytes
        // that follow.
        if (at + 27 > file.size() || file.compare (at, 4, "OggS") != 0)
            return false;

        Page page;
        page.start = at;
        page.serial = littleEndian32 (file, at + 14);
        page.sequence = littleEndian32 (file, at + 18);
        page.beginsStream = (byteAt (file, at + 5) & 2) != 0;
        const auto segments = byteAt (file, at + 26);

        if (at + 27 + segments > file.size())
            return false;

        page.lacing = file.substr (at + 27, segments);
        page.dataStart = at + 27 + segments;
        size_t dataLength = 0;

        // The data length is stored only as the sum of the lacing bytes: lacing 255, 10 means 265
        // bytes of data and a page of 27 + 2 + 265 = 294 bytes.
        for (const char segment : page.lacing)
            dataLength += (std::uint8_t) segment;

        page.length = 27 + segments + dataLength;

        if (page.dataStart + dataLength > file.size())
            return false;

        pages.push_back (page);
        at += page.length;
    }

    return ! pages.empty();
}

// The checksum Ogg uses: a CRC-32 that takes the high bit first, starts from 0 and has no final
// inversion, so the common reflected CRC-32 gives other values. The table is built on the first
// call.
std::uint32_t oggCrc (const Bytes& page)
{
    static const auto table = []
    {
        std::vector<std::uint32_t> entries (256);

        for (std::uint32_t i = 0; i < 256; ++i)
        {
            auto r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04c11db7u : r << 1;
            entries[i] = r;
        }

        return entries;
    }();

    std::uint32_t crc = 0;

    for (const char c : page)
        crc = (crc << 8) ^ table[((crc >> 24) ^ (std::uint8_t) c) & 0xff];

    return crc;
}

// The checksum covers the whole page, its own field included, and that field counts as zero. So
// the sequence number goes in first, then the field is cleared, then the sum is taken.
void setSequenceAndCrc (Bytes& page, std::uint32_t sequence)
{
    page.replace (18, 4, littleEndianBytes (sequence));
    page.replace (22, 4, Bytes (4, '\0'));
    page.replace (22, 4, littleEndianBytes (oggCrc (page)));
}

// The Vorbis or Opus stream and its header packets, and the pages that hold those after the
// first (the first holds the identification packet alone).
class HeaderedStream
{
public:
    bool read (const Bytes& file, std::string& error)
    {
        if (! readPages (file, pages))
            return fail ("the Ogg file has data outside its pages", error);

        if (! findStream (file))
            return fail ("the Ogg file has no Vorbis or Opus stream", error);

        // A single stream is the tag library's to read and write.
        if (streamCount() < 2)
            return fail ("the tag library cannot read this file", error);

        return readHeaders (file, error);
    }

    std::vector<Page> pages;
    std::uint32_t serial = 0;
    bool opus = false;
    std::vector<Bytes> headers; // identification, comment and (Vorbis) setup packets
    std::vector<size_t> headerPages; // indexes into pages, after the first

private:
    static bool fail (const char* why, std::string& error)
    {
        error = why;
        return false;
    }

    std::ptrdiff_t streamCount() const
    {
        return std::count_if (pages.begin(), pages.end(), [] (const Page& page)
                              { return page.beginsStream; });
    }

    bool findStream (const Bytes& file)
    {
        for (const auto& page : pages)
        {
            // Ogg puts the first pages of its streams together at the start, so the first page
            // without the flag ends the search.
            if (! page.beginsStream)
                break;

            // Takes away the header and lacing, leaving the page's data.
            const auto data = file.substr (page.dataStart, page.length - (page.dataStart - page.start));

            if (data.compare (0, 7, "\x01vorbis") == 0 || data.compare (0, 8, "OpusHead") == 0)
            {
                serial = page.serial;
                opus = data.compare (0, 8, "OpusHead") == 0;
                return true;
            }
        }

        return false;
    }

    bool readHeaders (const Bytes& file, std::string& error)
    {
        // Opus has two header packets, Vorbis three. The last element of headers is the packet
        // still being filled, so more than the wanted number of elements means that the wanted
        // packets are complete.
        const size_t wanted = opus ? 2 : 3;
        headers.emplace_back();

        for (size_t i = 0; i < pages.size() && headers.size() <= wanted; ++i)
        {
            const auto& page = pages[i];

            // Pages of other streams may lie between the header pages.
            if (page.serial != serial)
                continue;

            // Leaves out the identification page, which is never rewritten.
            if (headers.size() > 1 || ! page.beginsStream)
                headerPages.push_back (i);

            if (! addSegments (file, page, wanted))
                return fail ("the Ogg stream's header pages also hold audio", error);

            // The identification packet is alone on the stream's first page.
            if (page.beginsStream && (headers.size() != 2 || ! headers.back().empty()))
                return fail ("the Ogg stream's first page holds more than its identification", error);
        }

        if (headers.size() <= wanted || headerPages.empty())
            return fail ("the Ogg stream's header packets are incomplete", error);

        // Drops the empty element opened after the last header packet.
        headers.resize (wanted);
        return true;
    }

    // False when a page goes on past the last header packet.
    bool addSegments (const Bytes& file, const Page& page, size_t wanted)
    {
        size_t at = page.dataStart;

        for (size_t s = 0; s < page.lacing.size(); ++s)
        {
            // The header packets are complete, yet this page has another segment. Replacing the
            // page would lose that data, so the file is refused.
            if (headers.size() > wanted)
                return false;

            const auto length = (size_t) (std::uint8_t) page.lacing[s];
            headers.back() += file.substr (at, length);
            at += length;

            // A segment shorter than 255 bytes ends its packet. One of exactly 255 leaves the
            // packet open, if need be into the stream's next page.
            if (length < 255)
                headers.emplace_back();
        }

        return true;
    }
};

// Expects the name in upper case. The tempo counts only when a new one is to be written, so a
// file's own BPM entry survives a write that has only a key.
bool isKeyOrTempo (const std::string& name, bool withTempo)
{
    return name == "INITIALKEY" || (withTempo && name == "BPM");
}

// The comment packet's parts: its type prefix, vendor, entries and what follows them.
struct CommentPacket
{
    Bytes prefix, vendor, rest;
    std::vector<Bytes> entries;

    bool parse (const Bytes& packet, bool opus)
    {
        prefix = packet.substr (0, opus ? 8 : 7);
        size_t at = prefix.size();

        // The first test must come first: it makes sure that the four length bytes exist before
        // the second reads them.
        if (at + 4 > packet.size() || at + 4 + littleEndian32 (packet, at) > packet.size())
            return false;

        vendor = packet.substr (at + 4, littleEndian32 (packet, at));
        at += 4 + vendor.size();

        if (at + 4 > packet.size())
            return false;

        const auto count = littleEndian32 (packet, at);
        at += 4;

        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (at + 4 > packet.size() || at + 4 + littleEndian32 (packet, at) > packet.size())
                return false;

            entries.push_back (packet.substr (at + 4, littleEndian32 (packet, at)));
            at += 4 + entries.back().size();
        }

        // Whatever follows the entries, such as the Vorbis framing bit or Opus padding, is kept
        // byte for byte.
        rest = packet.substr (at);
        return true;
    }

    // Lengths and the count are taken from the strings as they now are, so entries can be added or
    // removed freely after parse.
    Bytes render() const
    {
        Bytes packet = prefix + littleEndianBytes ((std::uint32_t) vendor.size()) + vendor
                       + littleEndianBytes ((std::uint32_t) entries.size());

        for (const auto& entry : entries)
            packet += littleEndianBytes ((std::uint32_t) entry.size()) + entry;

        return packet + rest;
    }
};

// The packets laced into pages of at most 255 segments; a header page's granule position is
// 0, or -1 on a page where no packet ends.
std::vector<Bytes> pagesFor (const std::vector<Bytes>& packets, std::uint32_t serial)
{
    std::vector<std::pair<Bytes, bool>> segments; // data, ends a packet

    for (const auto& packet : packets)
    {
        for (size_t at = 0; at + 255 <= packet.size(); at += 255)
            segments.push_back ({ packet.substr (at, 255), false });

        // The remainder is added even when it is empty, because only a segment below 255 ends a
        // packet: 600 bytes become 255, 255, 90, and 510 bytes become 255, 255, 0.
        segments.push_back ({ packet.substr (packet.size() / 255 * 255), true });
    }

    std::vector<Bytes> pages;
    bool continued = false;

    // The segment count is a single byte, so a page takes at most 255 segments, or 65025 bytes of
    // data. A page may hold the end of one packet and the start of the next.
    for (size_t first = 0; first < segments.size(); first += 255)
    {
        const auto last = std::min (segments.size(), first + 255);
        Bytes lacing, data;
        bool endsPacket = false;

        for (size_t s = first; s < last; ++s)
        {
            lacing += (char) segments[s].first.size();
            data += segments[s].first;
            endsPacket = endsPacket || segments[s].second;
        }

        // The eight zero bytes after the serial are the sequence number and the checksum, which
        // setSequenceAndCrc fills in once the page's place is known.
        Bytes page = Bytes ("OggS") + '\0' + (char) (continued ? 1 : 0) + Bytes (8, endsPacket ? '\0' : '\xff')
                     + littleEndianBytes (serial) + Bytes (8, '\0') + (char) lacing.size() + lacing + data;
        pages.push_back (page);
        // When the last segment leaves its packet open, the next page must carry the continuation
        // flag.
        continued = ! segments[last - 1].second;
    }

    return pages;
}

bool readWhole (const std::string& path, Bytes& bytes)
{
    TagLib::FileStream file (toNativePath (path).c_str(), true);

    if (! file.isOpen() || file.length() > largestFile)
        return false;

    const auto block = file.readBlock ((unsigned long) file.length());
    bytes.assign (block.data(), block.size());
    // Fails on a short read, so a partly read file is never taken for the whole.
    return (long) bytes.size() == file.length();
}

bool writeWhole (const std::string& path, const Bytes& bytes)
{
    TagLib::FileStream file (toNativePath (path).c_str(), false);

    // The stream may open read-only when writing is not permitted, so being open is not enough.
    if (! file.isOpen() || file.readOnly())
        return false;

    file.seek (0);
    file.writeBlock (TagLib::ByteVector (bytes.data(), (unsigned int) bytes.size()));
    // The new content may be shorter than the old, whose tail would otherwise remain after it.
    file.truncate ((long) bytes.size());
    return true;
}

// The file with the stream's header pages replaced by pages, and its later pages renumbered.
Bytes withHeaderPages (const Bytes& file, const HeaderedStream& stream, std::vector<Bytes> pages)
{
    // Relies on read having succeeded, which guarantees at least one header page.
    const auto firstSequence = stream.pages[stream.headerPages.front()].sequence;
    // With header pages 1 to 3 replaced by four new ones, the shift is 1: the new pages are
    // numbered 1 to 4 and the old page 4 becomes 5.
    const auto shift = (std::int64_t) pages.size() - (std::int64_t) stream.headerPages.size();

    for (size_t i = 0; i < pages.size(); ++i)
        setSequenceAndCrc (pages[i], firstSequence + (std::uint32_t) i);

    Bytes out;
    out.reserve (file.size() + 1024);

    for (size_t i = 0; i < stream.pages.size(); ++i)
    {
        const auto& page = stream.pages[i];
        const bool header = std::find (stream.headerPages.begin(), stream.headerPages.end(), i) != stream.headerPages.end();

        // The new pages go in together where the first old one stood. This comes before the skip
        // below, since that page is itself a header page.
        if (i == stream.headerPages.front())
            for (const auto& made : pages)
                out += made;

        if (header)
            continue;

        auto bytes = file.substr (page.start, page.length);

        // Sequence numbers count per stream, so other streams need no change. The identification
        // page comes before firstSequence and keeps its number.
        if (shift != 0 && page.serial == stream.serial && page.sequence > firstSequence)
            setSequenceAndCrc (bytes, (std::uint32_t) (page.sequence + shift));

        out += bytes;
    }

    return out;
}
} // namespace

OggComments readOggComments (const std::string& path)
{
    OggComments comments;
    Bytes file;
    HeaderedStream stream;
    CommentPacket packet;

    if (! readWhole (path, file))
        comments.error = "the Ogg file cannot be read";
    else if (! stream.read (file, comments.error))
        return comments;
    else if (! packet.parse (stream.headers[1], stream.opus))
        comments.error = "its tags are damaged";
    else
    {
        // Set only after the whole packet has been parsed, so damaged tags never yield a partial
        // list.
        comments.readable = true;
        comments.entries = packet.entries;
    }

    return comments;
}

// Names match in any case, and the first value that is not empty wins: "initialkey=" followed by
// "INITIALKEY=Am" gives "Am".
KeyTempoTags keyTempoOf (const OggComments& comments)
{
    KeyTempoTags tags;

    for (const auto& entry : comments.entries)
    {
        const auto equals = entry.find ('=');

        if (equals == std::string::npos)
            continue;

        const auto name = upper (entry.substr (0, equals));

        if (name == "INITIALKEY" && tags.key.empty())
            tags.key = entry.substr (equals + 1);
        else if (name == "BPM" && tags.tempo.empty())
            tags.tempo = entry.substr (equals + 1);
    }

    return tags;
}

bool writeOggComments (const std::string& path, const KeyTempoTags& tags, std::string& error)
{
    Bytes file;
    HeaderedStream stream;
    CommentPacket packet;

    if (! readWhole (path, file))
        error = "the Ogg file cannot be read";
    else if (! stream.read (file, error))
        return false;
    else if (! packet.parse (stream.headers[1], stream.opus))
        error = "its tags are damaged";

    // Also true for text that was there before the call, so error must be passed in empty.
    if (! error.empty())
        return false;

    const bool withTempo = ! tags.tempo.empty();
    auto& entries = packet.entries;
    // Removes repeated entries too, in any case, so that no old value is left to be read ahead of
    // the new one appended below. An entry without "=" is compared as a whole.
    entries.erase (std::remove_if (entries.begin(), entries.end(), [withTempo] (const Bytes& entry)
                                   { return isKeyOrTempo (upper (entry.substr (0, entry.find ('='))), withTempo); }),
                   entries.end());
    entries.push_back ("INITIALKEY=" + tags.key);

    if (withTempo)
        entries.push_back ("BPM=" + tags.tempo);

    std::vector<Bytes> packets { packet.render() };
    // The Vorbis setup packet can share pages with the comment, so it is laced again along with
    // it. Opus has no third packet, and nothing is added.
    packets.insert (packets.end(), stream.headers.begin() + 2, stream.headers.end());

    if (! writeWhole (path, withHeaderPages (file, stream, pagesFor (packets, stream.serial))))
    {
        error = "the tagged copy cannot be written";
        return false;
    }

    return true;
}
