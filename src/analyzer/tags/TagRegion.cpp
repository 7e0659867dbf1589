/*
 * Gathers the tag structures of an audio file straight from its bytes, so that the state before
 * and after a write can be compared. The container is chosen by the file name's extension, and a
 * reader walks that format, adding a labelled piece for each structure and noting the first damage
 * it meets. Key and tempo fields are left out, and forms that the tag library may render
 * differently, such as text encodings, are brought to one form. The comparison then asks whether
 * every earlier piece is still there, whatever the order.
 */
#include "analyzer/tags/TagRegion.h"

#include "analyzer/platform/NativePath.h"
#include "analyzer/tags/TagFile.h"

#include <taglib/tfilestream.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>

namespace
{
using Bytes = std::string;

// Tags sit in the first megabytes of a file (or in its moov atom): larger pieces are audio.
constexpr std::int64_t largestTagStructure = 64 << 20;

// Reads pieces of a file by offset, so that a large file can be walked without loading its audio.
class RawFile
{
public:
    // The second argument opens the file for reading only.
    explicit RawFile (const std::string& path)
        : stream (toNativePath (path).c_str(), true)
    {
    }

    bool isOpen() { return stream.isOpen(); }
    std::int64_t size() { return (std::int64_t) stream.length(); }

    // Fewer bytes than asked where the file ends first.
    Bytes read (std::int64_t offset, std::int64_t length)
    {
        // A request that makes no sense gives an empty result instead of an error, and so does one
        // above 64 MiB, so a wild length field costs no memory. Callers have to check how much
        // they got: 10 bytes asked for 5 bytes before the end give 5.
        if (offset < 0 || length <= 0 || offset >= size() || length > largestTagStructure)
            return {};

        stream.seek ((long) offset);
        const auto block = stream.readBlock ((unsigned long) length);
        return Bytes (block.data(), block.size());
    }

private:
    TagLib::FileStream stream;
};

// The cast stops sign extension: where char is signed, 0xff would otherwise widen to 0xffffffff
// and spoil the shifts and masks built on it. The index is not checked, so the caller must know
// that it is in range.
std::uint32_t byteAt (const Bytes& b, size_t at)
{
    return (std::uint8_t) b[at];
}

std::uint32_t bigEndian32 (const Bytes& b, size_t at)
{
    return byteAt (b, at) << 24 | byteAt (b, at + 1) << 16 | byteAt (b, at + 2) << 8 | byteAt (b, at + 3);
}

std::uint32_t bigEndian24 (const Bytes& b, size_t at)
{
    return byteAt (b, at) << 16 | byteAt (b, at + 1) << 8 | byteAt (b, at + 2);
}

std::uint32_t littleEndian32 (const Bytes& b, size_t at)
{
    return byteAt (b, at) | byteAt (b, at + 1) << 8 | byteAt (b, at + 2) << 16 | byteAt (b, at + 3) << 24;
}

// A sync-safe number keeps the top bit of each byte clear. Joining the four bytes with "or" tests
// them all at once.
bool isSyncSafe (const Bytes& b, size_t at)
{
    return ((byteAt (b, at) | byteAt (b, at + 1) | byteAt (b, at + 2) | byteAt (b, at + 3)) & 0x80) == 0;
}

// Each byte carries seven bits: 00 00 02 01 is 2 * 128 + 1 = 257. The result means nothing unless
// isSyncSafe holds for the same bytes.
std::uint32_t syncSafe32 (const Bytes& b, size_t at)
{
    return byteAt (b, at) << 21 | byteAt (b, at + 1) << 14 | byteAt (b, at + 2) << 7 | byteAt (b, at + 3);
}

// The lambda takes an unsigned char because toupper is undefined for negative values, which bytes
// above 0x7f would be where char is signed.
std::string upper (std::string text)
{
    std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c)
                    { return (char) std::toupper (c); });
    return text;
}

// Walks one file. The reading methods share the file and the region: they add pieces through keep
// and problems through damaged. The region is not cleared between calls, so each file needs a
// reader of its own.
class RegionReader
{
public:
    explicit RegionReader (const std::string& path)
        : file (path)
    {
    }

    TagRegion read (TagContainer container)
    {
        // A file that cannot be opened gives the region as it was constructed, with nothing added
        // to it.
        if (! file.isOpen())
            return region;

        switch (container)
        {
            case TagContainer::mpeg:
                readMpeg();
                break;
            case TagContainer::wav:
                readChunks (false);
                break;
            case TagContainer::aiff:
                readChunks (true);
                break;
            case TagContainer::flac:
                readFlac();
                break;
            case TagContainer::ogg:
                readOgg();
                break;
            case TagContainer::mp4:
                readMp4();
                break;
            case TagContainer::none:
                break;
        }

        return region;
    }

private:
    // Only the first reason is kept. The result is false throughout, so a method that returns bool
    // can report and leave in one statement, while the void ones cast it away. Pieces collected
    // before the damage stay in the region.
    bool damaged (const std::string& why)
    {
        if (region.damage.empty())
            region.damage = why;

        return false;
    }

    // The label keeps equal bytes from different structures apart: a comment and a chunk with the
    // same content are different pieces.
    void keep (const std::string& structure, const Bytes& bytes) { region.pieces.push_back (structure + ":" + bytes); }

    //==============================================================================
    // ID3v2, as one whole tag (header and frames).

    // The length of the ID3v2 tag starting at offset, header and footer included; 0 for none.
    std::int64_t id3v2Length (std::int64_t offset)
    {
        const auto header = file.read (offset, 10);

        if (header.size() < 10 || header.compare (0, 3, "ID3") != 0)
            return 0;

        if (! isSyncSafe (header, 6))
        {
            damaged ("the ID3v2 tag's size is not valid");
            // Not 0, which would mean that there is no tag: the header is there, only its size is
            // unusable, so the caller steps over the header alone.
            return 10;
        }

        // The size field counts neither the header nor the footer, which exists only in ID3v2.4. A
        // field of 257 in a tag with a footer gives 10 + 257 + 10 = 277.
        const bool footer = byteAt (header, 3) == 4 && (byteAt (header, 5) & 0x10) != 0;
        return 10 + (std::int64_t) syncSafe32 (header, 6) + (footer ? 10 : 0);
    }

    // Whole-tag unsynchronisation undone, as the tag library writes the frames without it.
    static Bytes resynchronised (const Bytes& body)
    {
        Bytes out;
        out.reserve (body.size());

        for (size_t i = 0; i < body.size(); ++i)
        {
            out += body[i];

            // Drops a single zero after each 0xff: ff 00 e0 becomes ff e0, and ff 00 00 becomes ff
            // 00. A 0xff in last place has nothing after it, hence the bounds test.
            if (byteAt (body, i) == 0xff && i + 1 < body.size() && body[i + 1] == 0)
                ++i;
        }

        return out;
    }

    void readId3v2 (const Bytes& tag)
    {
        if (tag.size() < 10)
            return (void) damaged ("the ID3v2 tag runs past the file's end");

        const auto major = byteAt (tag, 3);
        const auto flags = byteAt (tag, 5);

        if (major != 3 && major != 4)
            return; // not written: such a tag is refused by the writer itself

        // Ends where the header's size says, which cuts off a footer. The minimum keeps the
        // subtraction below within the bytes at hand.
        const auto end = std::min<size_t> (tag.size(), 10 + syncSafe32 (tag, 6));
        auto body = tag.substr (10, end - 10);

        // ID3v2.4 marks this frame by frame, and its frame sizes count the bytes as stored, so
        // undoing it over the whole body would put every later frame at the wrong place.
        if (major == 3 && (flags & 0x80) != 0)
            body = resynchronised (body);

        size_t at = 0;

        if ((flags & 0x40) != 0 && ! skipExtendedHeader (body, major, at))
            return;

        readFrames (body, at, major);
    }

    // The extended header holds no field of its own: the tag library does not write it.
    bool skipExtendedHeader (const Bytes& body, unsigned int major, size_t& at)
    {
        if (body.size() < 4)
            return damaged ("the ID3v2 extended header runs past the tag's end");

        // The ID3v2.3 size leaves out its own four bytes and the ID3v2.4 size includes them: a
        // stored 6 skips 10 bytes in the first and 6 in the second.
        const auto length = major == 3 ? (size_t) bigEndian32 (body, 0) + 4 : (size_t) syncSafe32 (body, 0);

        if (length > body.size())
            return damaged ("the ID3v2 extended header runs past the tag's end");

        at = length;
        return true;
    }

    static bool isFrameName (const Bytes& name)
    {
        return std::all_of (name.begin(), name.end(), [] (char c)
                            { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
    }

    void readFrames (const Bytes& body, size_t at, unsigned int major)
    {
        // A frame starts with ten bytes: the name at 0, the size at 4 and the flags at 8. A zero
        // where a name should begin marks the start of the padding.
        while (at + 10 <= body.size() && body[at] != 0)
        {
            const auto name = body.substr (at, 4);
            // The same bytes mean different sizes: 00 00 01 00 is 256 in ID3v2.3 and 128 in
            // ID3v2.4. The version has to be right or the walk loses its place.
            const auto size = major == 4 ? syncSafe32 (body, at + 4) : bigEndian32 (body, at + 4);

            if (! isFrameName (name) || (major == 4 && ! isSyncSafe (body, at + 4)))
                return (void) damaged ("an ID3v2 frame has a name or size that is not valid");

            if (size == 0)
                return (void) damaged ("an ID3v2 frame has size 0");

            if (at + 10 + size > body.size())
                return (void) damaged ("an ID3v2 frame runs past the tag's end");

            const auto frame = body.substr (at, 10 + size);

            // The reason has already been recorded by readableText, so the walk just ends.
            if (! readableText (frame))
                return;

            // Key and tempo are what a write changes, so they are checked like other frames but
            // not kept. Names starting with T, TXXX among them, are compared as decoded text. The
            // rest are compared by name, flags and data; the size is left out because trailing
            // zeros are dropped and would make it differ.
            if (name == "TKEY" || name == "TBPM")
                ;
            else if (name[0] == 'T')
                keepText (name, frame.substr (8, 2), textOf (frame.substr (10)), major);
            else
                keep ("ID3v2", frame.substr (0, 4) + frame.substr (8, 2) + withoutTerminator (frame.substr (10)));

            at += 10 + size;
        }

        // What follows the frames is padding: a frame hidden in it would be dropped.
        if (std::any_of (body.begin() + (std::ptrdiff_t) std::min (at, body.size()), body.end(), [] (char c)
                         { return c != 0; }))
            damaged ("an ID3v2 frame follows the tag's padding");
    }

    void keepText (const Bytes& name, const Bytes& flags, const Bytes& text, unsigned int major)
    {
        if (major == 3 && keepAsVersion3Date (name, text))
            return;

        keep ("ID3v2 text", name + flags + text);
    }

    // Some writers put the ID3v2.4 date frames in an ID3v2.3 tag, which the library renders as
    // the frames of ID3v2.3: a date that those frames hold whole is the same date.
    bool keepAsVersion3Date (const Bytes& name, const Bytes& text)
    {
        // The bounds are tested before the digits, so a short text gives false and is not read
        // past its end.
        const auto digitsAt = [&text] (size_t at, size_t count)
        {
            return at + count <= text.size() && std::all_of (text.begin() + (std::ptrdiff_t) at, text.begin() + (std::ptrdiff_t) (at + count), [] (char c)
                                                             { return c >= '0' && c <= '9'; });
        };
        const bool year = digitsAt (0, 4);

        // Only a bare year has an exact counterpart in TORY; a longer date stays under its own
        // name. The two zero bytes stand where keepText puts the flags, so the piece equals that
        // of a real TORY frame with no flags set.
        if (name == "TDOR" && year && text.size() == 4)
        {
            keep ("ID3v2 text", Bytes ("TORY") + Bytes (2, '\0') + text);
            return true;
        }

        if (name != "TDRC" || ! year)
            return false;

        // Accepted forms are "2003", "2003-07-21" and "2003-07-21T18:45". The lengths can be
        // compared exactly because textOf has removed trailing zeros.
        const bool date = text.size() >= 10 && text[4] == '-' && text[7] == '-' && digitsAt (5, 2) && digitsAt (8, 2);
        const bool time = text.size() == 16 && text[10] == 'T' && text[13] == ':' && digitsAt (11, 2) && digitsAt (14, 2);

        // Anything between or beyond those forms, such as "2003-07" or a time with seconds, would
        // lose part of itself in the older frames, so it is kept as it stands.
        if (text.size() != 4 && ! (date && (text.size() == 10 || time)))
            return false;

        // "2003-07-21T18:45" becomes TYER "2003", TDAT "2107", with the day before the month, and
        // TIME "1845".
        keep ("ID3v2 text", Bytes ("TYER") + Bytes (2, '\0') + text.substr (0, 4));

        if (date)
            keep ("ID3v2 text", Bytes ("TDAT") + Bytes (2, '\0') + text.substr (8, 2) + text.substr (5, 2));

        if (time)
            keep ("ID3v2 text", Bytes ("TIME") + Bytes (2, '\0') + text.substr (11, 2) + text.substr (14, 2));

        return true;
    }

    // A text frame's strings in UTF-8, each ended by a zero: the library may render the same
    // text in another encoding or without its last terminator, which loses nothing.
    static Bytes textOf (const Bytes& body)
    {
        const auto encoding = byteAt (body, 0);
        Bytes text;

        // The first byte names the encoding: 0 is Latin-1, 1 is UTF-16 with a byte order mark, 2
        // is big-endian UTF-16 and 3 is UTF-8. readableText has turned away higher values, so the
        // last branch gets only 1 or 2. Latin-1 bytes equal their code points and can be encoded
        // one by one.
        if (encoding == 3)
            text = body.substr (1);
        else if (encoding == 0)
            for (size_t i = 1; i < body.size(); ++i)
                appendUtf8 (text, byteAt (body, i));
        else
            appendUtf16 (text, body, encoding == 2);

        while (! text.empty() && text.back() == 0)
            text.pop_back();

        return text;
    }

    // The library ends a frame's last string without its terminator, which loses nothing; the
    // zeros are left out on both sides, so data of its own that ends in zeros compares alike.
    static Bytes withoutTerminator (Bytes body)
    {
        while (! body.empty() && body.back() == 0)
            body.pop_back();

        return body;
    }

    static void appendUtf16 (Bytes& text, const Bytes& body, bool bigEndian)
    {
        // Starts at 1 to pass the encoding byte and takes whole pairs only.
        for (size_t i = 1; i + 1 < body.size(); i += 2)
        {
            const auto unit = bigEndian ? byteAt (body, i) << 8 | byteAt (body, i + 1) : byteAt (body, i + 1) << 8 | byteAt (body, i);

            // Encoding 1 starts out as little-endian. The bytes fe ff then read as 0xfffe, the
            // order flips, and a following 00 41 is read as 0x41. Every unit is tested because
            // each string in a frame may bring its own mark; marks are not copied to the text.
            if (unit == 0xfffe)
                bigEndian = ! bigEndian; // a byte order mark read the wrong way round
            else if (unit != 0xfeff)
                appendUtf8 (text, unit);
        }
    }

    // Code units as UTF-8, surrogate halves one by one: only equality matters here.
    static void appendUtf8 (Bytes& text, std::uint32_t unit)
    {
        // Three bytes are enough, as a unit comes from at most 16 bits. For example, 0xe9 falls in
        // the second range and becomes c3 a9.
        if (unit < 0x80)
            text += (char) unit;
        else if (unit < 0x800)
            text += { (char) (0xc0 | unit >> 6), (char) (0x80 | (unit & 0x3f)) };
        else
            text += { (char) (0xe0 | unit >> 12), (char) (0x80 | ((unit >> 6) & 0x3f)), (char) (0x80 | (unit & 0x3f)) };
    }

    // Text frames in UTF-16 come in whole code units.
    bool readableText (const Bytes& frame)
    {
        // Byte 10, right after the frame header, is the encoding, so a frame needs at least 11
        // bytes to have one.
        if (frame[0] != 'T' || frame.size() < 11)
            return true;

        const auto encoding = byteAt (frame, 10);

        if (encoding > 3)
            return damaged ("an ID3v2 text frame has an unknown encoding");

        // The 11 bytes are the frame header and the encoding. A frame of 15 bytes leaves 4, which
        // is two units; one of 14 leaves 3 and is damaged.
        if ((encoding == 1 || encoding == 2) && (frame.size() - 11) % 2 != 0)
            return damaged ("an ID3v2 text frame in UTF-16 has an odd length");

        return true;
    }

    // A tag at offset, read whole; false where there is none.
    bool readId3v2At (std::int64_t offset, std::int64_t& end)
    {
        const auto length = id3v2Length (offset);

        if (length == 0)
            return false;

        const auto tag = file.read (offset, length);

        if ((std::int64_t) tag.size() < length)
            damaged ("the ID3v2 tag runs past the file's end");
        else
            readId3v2 (tag);

        // Set for a damaged tag too, so that the caller can go on behind it. Where there is no
        // tag, end keeps the value the caller gave it.
        end = offset + length;
        return true;
    }

    //==============================================================================

    void readMpeg()
    {
        std::int64_t end = 0;

        // The second tag is looked for exactly where the first one ends, so this needs the end
        // that readId3v2At has just set.
        if (readId3v2At (0, end) && id3v2Length (end) > 0)
            damaged ("a second ID3v2 tag follows the first");

        readId3v1();
    }

    void readId3v1()
    {
        // An ID3v1 tag fills the last 128 bytes, so a smaller file cannot hold one, and the offset
        // below would be negative.
        if (file.size() < 128)
            return;

        const auto tail = file.read (file.size() - 128, 128);

        if (tail.compare (0, 3, "TAG") == 0)
            keep ("ID3v1", tail);
    }

    //==============================================================================
    // RIFF (WAV, little-endian) and IFF (AIFF, big-endian) chunks.

    void readChunks (bool bigEndian)
    {
        const auto size = file.size();
        int id3Chunks = 0;

        // The first 12 bytes are the form's name, its size and its type. The loop goes on only
        // while a whole 8-byte chunk header is left.
        for (std::int64_t at = 12; at + 8 <= size;)
        {
            const auto header = file.read (at, 8);
            const auto name = header.substr (0, 4);
            // Held in 64 bits, so that adding the offset to a length near 4 GiB does not wrap and
            // slip past the test below.
            const std::int64_t length = bigEndian ? bigEndian32 (header, 4) : littleEndian32 (header, 4);
            const bool audio = name == "data" || name == "SSND";

            if (at + 8 + length > size)
            {
                if (! audio)
                    damaged ("the " + name + " chunk runs past the file's end");
                return; // a cut audio chunk is the decoder's to report
            }

            // Compared in upper case because both "ID3 " and "id3 " occur as chunk names.
            if (upper (name) == "ID3 ")
            {
                if (++id3Chunks > 1)
                    return (void) damaged ("the file has two ID3 chunks");

                std::int64_t end = 0;
                // The tag is expected directly after the chunk header. What the chunk holds is
                // kept frame by frame, not as one chunk piece, since the key and tempo in it may
                // change.
                if (! readId3v2At (at + 8, end))
                    damaged ("the ID3 chunk holds no ID3v2 tag");
            }
            else if (! audio)
                keep ("chunk", header.substr (0, 4) + file.read (at + 8, length));

            // Chunks start at even offsets, and the fill byte is not counted in the length: a
            // chunk of 5 bytes moves the walk on by 8 + 5 + 1 = 14.
            at += 8 + length + (length & 1);
        }
    }

    //==============================================================================
    // Vorbis comments: in FLAC without a framing bit, in Ogg Vorbis with one, in Opus with
    // padding allowed after the entries.

    enum class CommentEnd
    {
        exact,
        framingBit,
        opusPadding
    };

    void readVorbisComment (const Bytes& packet, size_t at, CommentEnd ending)
    {
        // The first half of the test makes the read in the second half possible, so their order
        // matters. The layout is a vendor length, the vendor text, an entry count and then the
        // entries, each with its own length, all little-endian.
        if (at + 4 > packet.size() || at + 4 + littleEndian32 (packet, at) > packet.size())
            return (void) damaged ("the Vorbis comment's vendor length is not valid");

        const auto vendorLength = littleEndian32 (packet, at);
        keep ("vendor", packet.substr (at + 4, vendorLength));
        at += 4 + vendorLength;

        if (at + 4 > packet.size())
            return (void) damaged ("the Vorbis comment's count is missing");

        const auto count = littleEndian32 (packet, at);
        at += 4;

        // A count that is too high ends at the first entry that does not fit, so even a huge
        // number costs no more than the entries present.
        for (std::uint32_t i = 0; i < count; ++i)
            if (! readCommentEntry (packet, at))
                return;

        // A count that is too low shows up here as bytes left over. The checks before it keep the
        // position within the packet, as substr requires.
        if (! endsCleanly (packet.substr (at), ending))
            damaged ("the Vorbis comment's count is not valid");
    }

    bool readCommentEntry (const Bytes& packet, size_t& at)
    {
        if (at + 4 > packet.size())
            return damaged ("the Vorbis comment's count is not valid");

        const auto length = littleEndian32 (packet, at);

        if (at + 4 + length > packet.size())
            return damaged ("a Vorbis comment entry's length is not valid");

        const auto entry = packet.substr (at + 4, length);
        const auto equals = entry.find ('=');
        // Moves on before the name is checked, so the position always stands at the start of the
        // next entry once this entry's length has been accepted.
        at += 4 + length;

        if (equals == std::string::npos || equals == 0)
            return damaged ("a Vorbis comment entry has no name");

        // Field names ignore case, so "Title=A" and "TITLE=A" give the same piece; the value is
        // kept as it is.
        const auto name = upper (entry.substr (0, equals));

        if (name != "INITIALKEY" && name != "BPM")
            keep ("comment", name + entry.substr (equals));

        return true;
    }

    static bool endsCleanly (const Bytes& rest, CommentEnd ending)
    {
        switch (ending)
        {
            case CommentEnd::exact:
                return rest.empty();
            case CommentEnd::framingBit:
                // Some writers pad the packet after the framing bit with zeros.
                return ! rest.empty() && (byteAt (rest, 0) & 1) != 0
                       && std::all_of (rest.begin() + 1, rest.end(), [] (char c)
                                       { return c == 0; });
            case CommentEnd::opusPadding:
                // Data kept after the entries starts with its lowest bit set; padding does not.
                return rest.empty() || (byteAt (rest, 0) & 1) == 0;
        }

        return false;
    }

    //==============================================================================

    void readFlac()
    {
        std::int64_t at = 0;
        // An ID3v2 tag may stand before the FLAC marker. Without one the position stays 0, and the
        // marker is expected at the very start.
        readId3v2At (0, at);

        if (file.read (at, 4) != "fLaC")
            return;

        int comments = 0;

        // Steps over the four marker bytes. Each turn then moves on by at least a block header, so
        // the loop ends at the last block or at the end of the file.
        for (at += 4;;)
        {
            const auto header = file.read (at, 4);

            if (header.size() < 4)
                return (void) damaged ("the FLAC metadata runs past the file's end");

            // The top bit of the first byte marks the last block and the other seven hold the
            // type: 84 00 00 28 is the last block, of type 4, with 40 bytes.
            const auto type = byteAt (header, 0) & 0x7f;
            const auto length = bigEndian24 (header, 1);
            const auto body = file.read (at + 4, length);

            if (body.size() < length || type == 127)
                return (void) damaged ("a FLAC metadata block is not valid");

            if (type == 4 && ++comments > 1)
                return (void) damaged ("the file has two Vorbis comment blocks");

            readFlacBlock (type, body);

            // Tested after the block has been read, since the block carrying the mark still holds
            // data.
            if ((byteAt (header, 0) & 0x80) != 0)
                return;

            at += 4 + length;
        }
    }

    void readFlacBlock (unsigned int type, const Bytes& body)
    {
        // Type 4 is the Vorbis comment, taken apart so that key and tempo can be left out. A
        // picture that is whole passes the second test and reaches the last branch, where it is
        // kept like other blocks.
        if (type == 4)
            readVorbisComment (body, 0, CommentEnd::exact);
        else if (type == 6 && ! isWholePicture (body))
            damaged ("a FLAC picture block's length is not valid");
        else if (type != 1) // padding is the writer's to use
            keep ("block" + std::to_string (type), body);
    }

    // Type, MIME type, description, four numbers and the data fill the block exactly.
    static bool isWholePicture (const Bytes& body)
    {
        // The first 4 bytes are the picture type. With "image/png", no description and 100 bytes
        // of data the position goes 4, 17, 21 and 37, and the block must be 37 + 4 + 100 = 141
        // bytes long.
        size_t at = 4;

        for (int text = 0; text < 2; ++text)
        {
            if (at + 4 > body.size())
                return false;

            // Widened before the sum, so that a very large length moves the position past the end
            // instead of wrapping to a small one.
            at += 4 + (size_t) bigEndian32 (body, at);
        }

        at += 16;
        return at + 4 <= body.size() && at + 4 + bigEndian32 (body, at) == body.size();
    }

    //==============================================================================
    // Ogg: the first stream's comment packet, put together from its pages.

    // The Vorbis or Opus stream is found among the streams' first pages, which come before
    // any other; a cover picture may be a video stream beside it.
    void readOgg()
    {
        bool found = false;
        std::uint32_t audio = 0;
        // The last element is the packet still being filled. Three elements therefore mean that
        // two packets are complete, the identification and the comment, and the walk can stop.
        std::vector<Bytes> packets (1);

        for (std::int64_t at = 0; packets.size() < 3;)
        {
            const auto header = file.read (at, 27);

            if (header.size() < 27 || header.compare (0, 4, "OggS") != 0)
                break;

            // A page header has its flags at byte 5, the stream's serial number at 14 and the
            // number of segments at 26. The segment table follows it, and the page's data length
            // is the sum of that table.
            const auto serial = littleEndian32 (header, 14);
            const bool beginsStream = (byteAt (header, 5) & 2) != 0;
            const auto table = file.read (at + 27, byteAt (header, 26));
            size_t dataLength = 0;

            for (const char segment : table)
                dataLength += (std::uint8_t) segment;

            const auto data = file.read (at + 27 + (std::int64_t) table.size(), (std::int64_t) dataLength);

            if (! found && beginsStream && (data.compare (0, 7, "\x01vorbis") == 0 || data.compare (0, 8, "OpusHead") == 0))
            {
                found = true;
                audio = serial;
            }

            if (! found && ! beginsStream)
                break;

            // Pages of other streams are stepped over by their length without being joined in, as
            // streams may be interleaved.
            if (found && serial == audio)
                addSegments (table, data, packets);

            at += 27 + (std::int64_t) table.size() + (std::int64_t) dataLength;
        }

        // If the file ends before the comment packet is complete, nothing is kept from it.
        if (packets.size() >= 3)
            readCommentPacket (packets[0], packets[1]);
    }

    // Each segment under 255 bytes ends a packet.
    static void addSegments (const Bytes& table, const Bytes& data, std::vector<Bytes>& packets)
    {
        size_t at = 0;

        for (const char segment : table)
        {
            const auto length = (size_t) (std::uint8_t) segment;
            // The start is limited to the data's size because a cut page can hold less than its
            // table says, and substr throws for a start past the end.
            packets.back() += data.substr (std::min (at, data.size()), length);
            at += length;

            // Segments of 255, 255 and 40 make one packet of 550 bytes. A page that ends on a 255
            // leaves the packet open, and the next page's segments are added to it.
            if (length < 255)
                packets.emplace_back();
        }
    }

    void readCommentPacket (const Bytes& identification, const Bytes& comment)
    {
        // Both packets must belong to the same codec. The position passed on skips the signature:
        // 7 bytes for Vorbis and 8 for Opus.
        if (identification.compare (0, 7, "\x01vorbis") == 0 && comment.compare (0, 7, "\x03vorbis") == 0)
            readVorbisComment (comment, 7, CommentEnd::framingBit);
        else if (identification.compare (0, 8, "OpusHead") == 0 && comment.compare (0, 8, "OpusTags") == 0)
            readVorbisComment (comment, 8, CommentEnd::opusPadding);
    }

    //==============================================================================
    // MP4: the items of moov/udta/meta/ilst, and the other user data beside them.

    struct Atom
    {
        Bytes name;
        size_t start = 0; // of its header
        // These offsets count from the start of the moov bytes, not of the file. The body begins 8
        // bytes after start, and end is one past the last byte.
        size_t bodyStart = 0;
        size_t end = 0;
    };

    // The atoms in data[from, to); false where one's size does not fit.
    static bool atomsIn (const Bytes& data, size_t from, size_t to, std::vector<Atom>& atoms)
    {
        for (size_t at = from; at < to;)
        {
            if (at + 8 > to)
                return false;

            const auto size = (size_t) bigEndian32 (data, at);

            // A size of 0 would stop the loop from moving on, and 1 to 7 would not cover the
            // atom's own header. Atoms found before a bad one stay in the list, so callers look at
            // the result first.
            if (size < 8 || at + size > to)
                return false;

            atoms.push_back ({ data.substr (at + 4, 4), at, at + 8, at + size });
            at += size;
        }

        return true;
    }

    void readMp4()
    {
        const auto size = file.size();

        for (std::int64_t at = 0; at + 8 <= size;)
        {
            // Asks for 16 bytes in case the length is a 64-bit one; near the end of the file fewer
            // may come, but the loop condition ensures the first 8.
            const auto header = file.read (at, 16);
            std::int64_t length = bigEndian32 (header, 0);

            // A length of 1 means that the real one is in the next eight bytes, and 0 means that
            // the atom reaches to the end of the file.
            if (length == 1 && header.size() == 16)
                length = (std::int64_t) bigEndian32 (header, 8) << 32 | bigEndian32 (header, 12);
            else if (length == 0)
                length = size - at;

            // A smaller length could not cover the header, and the walk would stand still or go
            // backwards.
            if (length < 8)
                return;

            // Only the moov atom is loaded. The audio data is passed over by its length, wherever
            // it stands.
            if (header.compare (4, 4, "moov") == 0)
                return readMoov (file.read (at, length));

            at += length;
        }
    }

    void readMoov (const Bytes& moov)
    {
        std::vector<Atom> children;

        if (! atomsIn (moov, 8, moov.size(), children))
            return;

        for (const auto& child : children)
            if (child.name == "udta")
                readUserData (moov, child);
    }

    void readUserData (const Bytes& moov, const Atom& userData)
    {
        std::vector<Atom> children;

        // Reads from the atom's body up to its own end, so a child that claims to reach beyond its
        // parent is reported as damage.
        if (! atomsIn (moov, userData.bodyStart, userData.end, children))
            return (void) damaged ("the file's user data atom is not valid");

        for (const auto& child : children)
            if (child.name == "meta")
                readMeta (moov, child);
            else
                keep ("udta", moov.substr (child.start, child.end - child.start));
    }

    void readMeta (const Bytes& moov, const Atom& meta)
    {
        std::vector<Atom> children;

        // A full box with version and flags, as in M4A files; QuickTime's own has neither.
        const bool fullBox = meta.end < meta.bodyStart + 8 || moov.compare (meta.bodyStart + 4, 4, "hdlr") != 0;

        // Without version and flags the first child starts at the body, which puts its name,
        // "hdlr", 4 bytes in. Otherwise the name is 8 bytes in, and the 4 bytes before the child
        // have to be skipped for its size to be read correctly.
        if (! atomsIn (moov, meta.bodyStart + (fullBox ? 4 : 0), meta.end, children))
            return (void) damaged ("the file's metadata atom is not valid");

        for (const auto& child : children)
            if (child.name == "ilst")
                readItems (moov, child);
    }

    void readItems (const Bytes& moov, const Atom& list)
    {
        std::vector<Atom> items;

        if (! atomsIn (moov, list.bodyStart, list.end, items))
            return (void) damaged ("an item of the file's metadata list has a size that is not valid");

        for (const auto& item : items)
        {
            std::vector<Atom> parts;

            // Each item is opened one level further, both to check its parts and because a
            // freeform item carries its name in one of them.
            if (! atomsIn (moov, item.bodyStart, item.end, parts))
                return (void) damaged ("an item of the file's metadata list has a size that is not valid");

            if (! isKeyOrTempoItem (moov, item, parts))
                keep ("ilst", moov.substr (item.start, item.end - item.start));
        }
    }

    static bool isKeyOrTempoItem (const Bytes& moov, const Atom& item, const std::vector<Atom>& parts)
    {
        // The tempo item is known by its atom name alone. A freeform item needs the loop below,
        // where the first usable name part decides and must match exactly, lower case included.
        if (item.name == "tmpo")
            return true;

        if (item.name != "----")
            return false;

        // The freeform name is in the "name" part, after its version and flags.
        for (const auto& part : parts)
            if (part.name == "name" && part.end >= part.bodyStart + 4)
                return moov.substr (part.bodyStart + 4, part.end - part.bodyStart - 4) == "initialkey";

        return false;
    }

    RawFile file;
    // Filled by keep and damaged and copied out by read, also when damage ends the walk early.
    TagRegion region;
};
} // namespace

TagRegion readTagRegion (const std::string& path)
{
    // The reader is a temporary that closes the file at the end of this statement; read returns
    // the region by value, so nothing refers back to it.
    return RegionReader (path).read (tagContainerFor (path));
}

bool keepsEveryPiece (const TagRegion& before, const TagRegion& after)
{
    // A multiset, because equal pieces count separately: two identical comments before and one
    // after is a loss. The order of the pieces does not matter, and pieces found only afterwards
    // are accepted.
    std::multiset<std::string> left (after.pieces.begin(), after.pieces.end());

    for (const auto& piece : before.pieces)
    {
        const auto found = left.find (piece);

        if (found == left.end())
            return false;

        // Erasing by iterator takes out one match; erasing by value would remove all equal pieces,
        // and the second of two duplicates would then seem lost.
        left.erase (found);
    }

    return true;
}
