/*
 * Grows one string from the opening brace to the closing one. Each value follows a beginMember,
 * which puts the comma and the quoted name, and is then written as formatted digits, a literal, a
 * list or an escaped string. A caller that needs a nested value calls beginMember and then the raw
 * functions, and places the inner brackets and commas itself. The finish call comes last, since it
 * moves the text out.
 */
#include "analyzer/output/JsonWriter.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace
{
template <typename Value>
void appendFormatted (std::string& text, const char* format, Value value)
{
    char buffer[48];
    const int length = std::snprintf (buffer, sizeof (buffer), format, value);

    // snprintf returns the length it wanted, which can exceed the buffer; the limit keeps the
    // append within what was written.
    if (length > 0)
        text.append (buffer, (size_t) juce::jmin (length, (int) sizeof (buffer) - 1));
}

void appendEscaped (std::string& text, juce::juce_wchar c)
{
    switch (c)
    {
        case '"':
            text += "\\\"";
            return;
        case '\\':
            text += "\\\\";
            return;
        case '\n':
            text += "\\n";
            return;
        case '\r':
            text += "\\r";
            return;
        case '\t':
            text += "\\t";
            return;
        default:
            break;
    }

    // Reached by the control characters below 0x20 that have no short form: 0x01 becomes a "u"
    // escape with the digits 0001.
    appendFormatted (text, "\\u%04x", (unsigned int) c);
}
} // namespace

JsonWriter::JsonWriter()
{
    text.reserve (2048);
    text += '{';
}

// The name goes out unescaped, so it must not hold quotes, backslashes or control characters.
void JsonWriter::beginMember (const char* name)
{
    if (! firstMember)
        text += ',';

    firstMember = false;
    text += '"';
    text += name;
    text += "\":";
}

void JsonWriter::appendRaw (const char* raw)
{
    text += raw;
}

void JsonWriter::appendNumber (int value)
{
    appendFormatted (text, "%d", value);
}

void JsonWriter::appendNumber (float value)
{
    if (std::isfinite (value))
        appendFormatted (text, "%.9g", (double) value);
    else
        text += "null";
}

void JsonWriter::add (const char* name, int value)
{
    beginMember (name);
    appendNumber (value);
}

void JsonWriter::add (const char* name, std::int64_t value)
{
    beginMember (name);
    appendFormatted (text, "%" PRId64, value);
}

void JsonWriter::add (const char* name, float value)
{
    beginMember (name);
    appendNumber (value);
}

void JsonWriter::add (const char* name, double value)
{
    beginMember (name);

    // 17 significant digits are enough to read back the exact double, as 9 are for a float.
    if (std::isfinite (value))
        appendFormatted (text, "%.17g", value);
    else
        text += "null";
}

void JsonWriter::add (const char* name, bool value)
{
    beginMember (name);
    text += value ? "true" : "false";
}

void JsonWriter::add (const char* name, const juce::String& value)
{
    beginMember (name);
    appendString (value);
}

void JsonWriter::addArray (const char* name, const int* values, int count)
{
    appendList (name, values, count);
}

void JsonWriter::addArray (const char* name, const float* values, int count)
{
    appendList (name, values, count);
}

// The element type picks the appendNumber overload, so floats in a list also become null when not
// finite. A count of 0 gives "[]".
template <typename Value>
void JsonWriter::appendList (const char* name, const Value* values, int count)
{
    beginMember (name);
    text += '[';

    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            text += ',';

        appendNumber (values[i]);
    }

    text += ']';
}

std::string JsonWriter::finish()
{
    text += '}';
    // A member is not moved by a plain return, so std::move avoids a copy; the writer must not be
    // used afterwards.
    return std::move (text);
}

void JsonWriter::appendString (const juce::String& value)
{
    text += '"';

    for (auto p = value.getCharPointer(); ! p.isEmpty();)
    {
        const auto start = p;
        const auto c = p.getAndAdvance();

        // Other characters are copied as the bytes between the two pointers, so multi-byte ones
        // pass through unchanged.
        if (c < 0x20 || c == '"' || c == '\\')
            appendEscaped (text, c);
        else
            text.append (start.getAddress(), (size_t) (p.getAddress() - start.getAddress()));
    }

    text += '"';
}
