/*
 * Digs the plug-in's state element out of nested wrappings by recursion. stateFromBytes reads a
 * block as JUCE's binary XML, then as XML text, then as quoted strings. Element text and quoted
 * strings go to stateFromText, which decodes them and passes the bytes back to stateFromBytes one
 * level deeper. The first state found ends the search, and an empty pointer means none.
 */
#include "SavedState.h"

namespace
{
using Xml = std::unique_ptr<juce::XmlElement>;
// Depth grows with each base64 decoding, not with nested XML elements. Levels 0 to 4 are read, so
// a state may sit under four decodings; a fifth is given up.
constexpr int maximumDepth = 4;

Xml stateFromBytes (const juce::MemoryBlock& bytes, int depth);

// Plain base64, as hosts write binary chunks into their own XML (Ardour's VST3 "chunk").
bool decodePlainBase64 (const juce::String& text, juce::MemoryBlock& decoded)
{
    if (text.length() < 16 || ! text.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="))
        return false;

    // The stream trims the block to the bytes written when it is destroyed, which happens on
    // return, before the caller looks at the size.
    juce::MemoryOutputStream stream (decoded, false);
    return juce::Base64::convertFromBase64 (stream, text);
}

// A string that holds JUCE's base64 form ("<size>.<text>") or plain base64 may be a
// wrapped state.
Xml stateFromText (const juce::String& text, int depth)
{
    const auto trimmed = text.trim();
    juce::MemoryBlock decoded;
    // A dot is not in the plain base64 alphabet, so text in JUCE's form cannot pass for the plain
    // one.
    const bool juceForm = trimmed.containsChar ('.') && decoded.fromBase64Encoding (trimmed);
    if (! juceForm && ! decodePlainBase64 (trimmed, decoded))
        return {};
    if (decoded.isEmpty())
        return {};
    return stateFromBytes (decoded, depth + 1);
}

Xml stateFromElement (const juce::XmlElement& element, int depth)
{
    // Returns a copy because the element belongs to a parsed tree that is freed when the caller
    // returns.
    if (element.hasTagName ("VYRKEY"))
        return std::make_unique<juce::XmlElement> (element);

    for (const auto* child : element.getChildIterator())
        if (auto state = child->isTextElement() ? stateFromText (child->getText(), depth) : stateFromElement (*child, depth))
            return state;
    return {};
}

// JUCE's binary XML starts with this magic number, wherever a wrapper put it.
Xml stateFromBinaryXml (const juce::MemoryBlock& bytes, int depth)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    const char magic[] = { 0x56, 0x43, 0x32, 0x21 };

    // Eight bytes hold the magic number and the length after it. The sum avoids "size - 8", which
    // would wrap round for a shorter block. A chance match that gives no state lets the scan go
    // on.
    for (size_t offset = 0; offset + 8 <= bytes.getSize(); ++offset)
    {
        if (std::memcmp (data + offset, magic, sizeof (magic)) != 0)
            continue;

        if (auto xml = juce::AudioProcessor::getXmlFromBinary (data + offset, (int) (bytes.getSize() - offset)))
            if (auto state = stateFromElement (*xml, depth))
                return state;
    }
    return {};
}

// Quoted strings of a Turtle text, each tried as a wrapped state.
Xml stateFromTurtle (const juce::String& text, int depth)
{
    for (int start = text.indexOfChar ('"'); start >= 0;)
    {
        const int end = text.indexOfChar (start + 1, '"');
        if (end < 0)
            break;

        if (auto state = stateFromText (text.substring (start + 1, end), depth))
            return state;
        // Resumes after the closing quote, so the text between two strings is not taken for a
        // string.
        start = text.indexOfChar (end + 1, '"');
    }
    return {};
}

Xml stateFromBytes (const juce::MemoryBlock& bytes, int depth)
{
    if (depth > maximumDepth)
        return {};

    if (auto state = stateFromBinaryXml (bytes, depth))
        return state;

    // A host's XML file (an Ardour session) holds the state in an element's text.
    const auto text = bytes.toString();
    if (text.trimStart().startsWithChar ('<'))
        if (auto xml = juce::parseXML (text))
            if (auto state = stateFromElement (*xml, depth))
                return state;

    return stateFromTurtle (text, depth);
}
} // namespace

std::unique_ptr<juce::XmlElement> savedStateIn (const juce::MemoryBlock& bytes)
{
    return stateFromBytes (bytes, 0);
}

std::unique_ptr<juce::XmlElement> savedStateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock bytes;
    plugin.getStateInformation (bytes);
    return savedStateIn (bytes);
}

int shownKeyOf (juce::AudioPluginInstance& plugin)
{
    const auto state = savedStateOf (plugin);
    // -1 also covers a state without the attribute, while -2 means there was no state.
    return state != nullptr ? state->getIntAttribute ("lastKey", -1) : -2;
}

float savedParameterValue (const juce::XmlElement& state, const juce::String& parameterId)
{
    for (const auto* parameter : state.getChildWithTagNameIterator ("PARAM"))
        if (parameter->getStringAttribute ("id") == parameterId)
            return (float) parameter->getDoubleAttribute ("value", std::nan (""));
    return std::nanf ("");
}
