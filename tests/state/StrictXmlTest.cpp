/*
 * Checks which XML texts and files the strict reader accepts. Most cases pass text in memory
 * through parses, with nested generating deep documents; the last test goes through files in a
 * temporary home. A refusal is always seen as a null result.
 */
#include "processor/StrictXml.h"

#include "ScopedTempHome.h"

#include <gtest/gtest.h>

namespace
{
// depth counts the elements inside ROOT, so nested (2) gives "<ROOT><a><a></a></a></ROOT>".
std::string nested (int depth, const std::string& open = "<a>", const std::string& close = "</a>")
{
    std::string text = "<ROOT>";
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text + "</ROOT>";
}

// The size is passed along, so zero bytes inside the text reach the parser instead of ending it
// early.
bool parses (const std::string& text)
{
    return parseStrictXml (text.data(), text.size()) != nullptr;
}
} // namespace

TEST (StrictXml, WholeDocumentsParse)
{
    // The explicit 13 keeps what follows the zero byte: 4 + 1 + 7 + 1. Text after that zero is
    // ignored, even a broken character.
    const std::string documents[] = {
        "<A/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<A b=\"1\">\r\n  <P id=\"x\"/>\r\n</A>\r\n",
        "\xef\xbb\xbf<A/>",
        "<A b=\"caf\xc3\xa9 \xe2\x9c\xa6\"/>",
        "<A><!-- </A></A> --><?pi </A> ?><![CDATA[</A>]]></A>",
        std::string ("<A/>\0garbage\xe2", 13),
        nested (60),
    };
    for (const auto& text : documents)
        EXPECT_TRUE (parses (text)) << text;
}

TEST (StrictXml, DamagedOrHostileTextIsRefused)
{
    // 60 nested elements are accepted above and 65 refused here, so the depth limit lies between
    // them.
    const std::string documents[] = {
        "",
        "<A b=\"1\"", // cut off inside the root's attributes
        "<A b=\"1\"><P/>", // cut off inside the children
        "<A b=\"\xe2\"/>", // a lead byte without its continuation
        "<A b=\"1\"/>\xe2", // ... at the very end
        "<A b=\"\xff\"/>",
        "<!DOCTYPE A [<!ENTITY e \"<B/>\">]><A>&e;</A>",
        "not xml",
        nested (65),
        nested (100000),
        nested (100000, "<a x=\"/>\">", "</a>"), // self-closing marks inside values count for nothing
        nested (100000, "<a><!-- </a> -->", "</a>"), // nor do closing tags inside comments
    };
    for (const auto& text : documents)
        EXPECT_FALSE (parses (text)) << text.substr (0, 60);
}

TEST (StrictXml, FilesOfEveryEncodingAndSize)
{
    ScopedTempHome home;
    const auto folder = home.folder();

    const auto utf8 = folder.getChildFile ("utf8.xml");
    ASSERT_TRUE (utf8.replaceWithText (juce::String (juce::CharPointer_UTF8 ("<A b=\"\xc3\xa9\"/>"))));
    const auto parsed = readStrictXmlFile (utf8);
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getStringAttribute ("b"), juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")));

    const auto utf16 = folder.getChildFile ("utf16.xml");
    // The two flags write UTF-16 with its byte order mark.
    ASSERT_TRUE (utf16.replaceWithText (juce::String (juce::CharPointer_UTF8 ("<A b=\"\xc3\xa9\"/>")), true, true));
    const auto parsed16 = readStrictXmlFile (utf16);
    ASSERT_NE (parsed16, nullptr);
    EXPECT_EQ (parsed16->getStringAttribute ("b"), parsed->getStringAttribute ("b"));

    const auto huge = folder.getChildFile ("huge.xml");
    // Well-formed, with 2097152 spaces plus 7 bytes of tags, so only its size can be the reason
    // for refusal.
    ASSERT_TRUE (huge.replaceWithText ("<A>" + juce::String::repeatedString (" ", 2 << 20) + "</A>"));
    EXPECT_EQ (readStrictXmlFile (huge), nullptr);

    EXPECT_EQ (readStrictXmlFile (folder.getChildFile ("missing.xml")), nullptr);
    EXPECT_EQ (readStrictXmlFile (folder), nullptr);
}
