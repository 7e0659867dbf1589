/*
 * Reads the lastKey number straight out of a plug-in's wrapped state, without keeping the element
 * that holds it. Control circles between the helpers: bytes lead to XML or quoted text, these lead
 * to base64 strings, and each decoded string is treated as bytes again, one level deeper. Every
 * helper passes on noStateFound until one of them meets a VYRKEY element, and that result ends the
 * whole search.
 */
#include "ShownKey.h"

namespace
{
// Must differ from -1, which is a real answer: the state was found but holds no key. If the two
// were equal, the search would run on past a valid state.
constexpr int noStateFound = -2;
constexpr int maximumDepth = 4;

int keyFromBytes (const juce::MemoryBlock& bytes, int depth);

// A string that holds JUCE's base64 form ("<size>.<text>") may be a wrapped state.
int keyFromText (const juce::String& text, int depth)
{
    juce::MemoryBlock decoded;
    if (! text.containsChar ('.') || ! decoded.fromBase64Encoding (text.trim()) || decoded.isEmpty())
        return noStateFound;
    return keyFromBytes (decoded, depth + 1);
}

int keyFromElement (const juce::XmlElement& element, int depth)
{
    // A missing attribute also gives -1, so it reads as no key.
    if (element.hasTagName ("VYRKEY"))
        return element.getIntAttribute ("lastKey", -1);

    for (const auto* child : element.getChildIterator())
    {
        const auto key = child->isTextElement() ? keyFromText (child->getText(), depth)
                                                : keyFromElement (*child, depth);
        if (key != noStateFound)
            return key;
    }
    return noStateFound;
}

// JUCE's binary XML starts with this magic number, wherever a wrapper put it.
int keyFromBinaryXml (const juce::MemoryBlock& bytes, int depth)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    const char magic[] = { 0x56, 0x43, 0x32, 0x21 };

    for (size_t offset = 0; offset + 8 <= bytes.getSize(); ++offset)
    {
        if (std::memcmp (data + offset, magic, sizeof (magic)) != 0)
            continue;

        // The magic bytes can turn up by chance; data that does not parse, or has no VYRKEY
        // inside, just lets the scan go on at the next offset.
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (data + offset, (int) (bytes.getSize() - offset)))
        {
            const auto key = keyFromElement (*xml, depth);
            if (key != noStateFound)
                return key;
        }
    }
    return noStateFound;
}

// Quoted strings of a Turtle text, each tried as a wrapped state.
int keyFromTurtle (const juce::String& text, int depth)
{
    for (int start = text.indexOfChar ('"'); start >= 0;)
    {
        const int end = text.indexOfChar (start + 1, '"');
        if (end < 0)
            break;

        const auto key = keyFromText (text.substring (start + 1, end), depth);
        if (key != noStateFound)
            return key;
        start = text.indexOfChar (end + 1, '"');
    }
    return noStateFound;
}

int keyFromBytes (const juce::MemoryBlock& bytes, int depth)
{
    // Only keyFromText raises the depth, so this bounds the chain of nested decodings.
    if (depth > maximumDepth)
        return noStateFound;

    const auto key = keyFromBinaryXml (bytes, depth);
    if (key != noStateFound)
        return key;

    return keyFromTurtle (bytes.toString(), depth);
}
} // namespace

int shownKeyOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    return keyFromBytes (state, 0);
}
