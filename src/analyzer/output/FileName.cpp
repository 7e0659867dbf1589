/*
 * Checks and converts file names byte by byte. Validation and replacement both step through the
 * text with validSequenceLength, so they agree on what counts as invalid: a name passes
 * isValidUtf8 exactly when the replacement would leave it unchanged. The hexadecimal form ignores
 * the encoding and works for any bytes.
 */
#include "analyzer/output/FileName.h"

namespace
{
// The length of the valid UTF-8 sequence that starts at text[i], or 0 when none does.
size_t validSequenceLength (const std::string& text, size_t i)
{
    const auto byte = [&] (size_t k)
    { return (unsigned char) text[k]; };
    const auto lead = byte (i);

    if (lead < 0x80)
        return 1;

    size_t length = 0;
    unsigned int low = 0x80, high = 0xbf; // allowed range of the second byte

    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80; // no overlong forms
        high = lead == 0xed ? 0x9f : 0xbf; // no surrogates
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf; // nothing above U+10FFFF
    }
    else
        return 0;

    // The length is tested first, so the second byte is read only when it exists.
    if (i + length > text.size() || byte (i + 1) < low || byte (i + 1) > high)
        return 0;

    for (size_t k = 2; k < length; ++k)
        if ((byte (i + k) & 0xc0) != 0x80)
            return 0;

    return length;
}
} // namespace

bool isValidUtf8 (const std::string& bytes)
{
    for (size_t i = 0; i < bytes.size();)
    {
        const auto length = validSequenceLength (bytes, i);
        if (length == 0)
            return false;
        i += length;
    }

    return true;
}

std::string withInvalidUtf8Replaced (const std::string& bytes)
{
    std::string text;
    text.reserve (bytes.size());

    for (size_t i = 0; i < bytes.size();)
    {
        const auto length = validSequenceLength (bytes, i);

        if (length == 0)
        {
            // Only one byte is skipped, so that a valid character right after a bad byte is kept.
            // A name ending in the cut sequence E2 82 gets two replacement characters, one for
            // each byte.
            text += "\xef\xbf\xbd";
            ++i;
        }
        else
        {
            text.append (bytes, i, length);
            i += length;
        }
    }

    return text;
}

std::string hexOfBytes (const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve (bytes.size() * 2);

    for (const char c : bytes)
    {
        // Where char is signed, a byte such as 0xC3 would be negative and the shift would give a
        // negative index; as unsigned it gives "c3".
        const auto byte = (unsigned char) c;
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0f];
    }

    return hex;
}
