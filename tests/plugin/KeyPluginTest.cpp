/*
 * Asks the plug-in's processor for its editor and checks the type, the design size, the content
 * that fills it and the accent colours in force once it is open.
 */
#include "plugin/KeyPlugin.h"
#include "ScopedTempHome.h"
#include "editor/KeyEditor.h"
#include "kit/KitGraphics.h"

#include <gtest/gtest.h>

namespace
{
struct EditorFixture : public ::testing::Test
{
    ScopedTempHome home;
    KeyPlugin processor;
};
} // namespace

TEST_F (EditorFixture, ProcessorOpensTheKeyEditorAtDesignSize)
{
    EXPECT_TRUE (processor.hasEditor());
    // The caller owns the editor. As a local it is destroyed before the fixture's processor, which
    // has to outlive it.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* keyEditor = dynamic_cast<KeyEditor*> (editor.get());
    ASSERT_NE (keyEditor, nullptr);

    EXPECT_EQ (editor->getWidth(), 1100);
    EXPECT_EQ (editor->getHeight(), 700);
    EXPECT_EQ (keyEditor->getKeyContent().getBounds(), juce::Rectangle<int> (0, 0, 1100, 700));
    EXPECT_EQ (keyEditor->getKeyContent().getParentComponent(), editor.get());

    // The editor's own accents are violet and pink.
    EXPECT_EQ (vyr::accentColours()[0], juce::Colour (0xff8b5cff));
    EXPECT_EQ (vyr::accentColours()[1], juce::Colour (0xffff4fd8));
}
