/*
 * Lets a test drive a KeyContent by hand: it assigns `shown`, calls ticks() so that the content
 * pulls the snapshot through the reader installed in the constructor, and then inspects the state,
 * the toast or the exchange file.
 */
#pragma once

#include "ScopedTempHome.h"
#include "editor/KeyContent.h"
#include "processor/KeyProcessor.h"

#include <gtest/gtest.h>

// A content on a fresh processor in a temporary home, showing whatever `shown` holds.
class KeyContentTest : public ::testing::Test
{
protected:
    KeyContentTest()
    {
        content.setResultReader ([this] (KeySnapshot& out)
                                 { out = shown; });
    }

    void ticks (int count)
    {
        for (int i = 0; i < count; ++i)
            content.tick();
    }

    static juce::String utf8 (const char* text)
    {
        return juce::String (juce::CharPointer_UTF8 (text));
    }

    static KeySnapshot withKey (int key, bool confirmed)
    {
        KeySnapshot snapshot;
        snapshot.key = key;
        snapshot.confirmed = confirmed;
        snapshot.score = 0.8f;
        snapshot.certainty = 0.7f;
        snapshot.bpm = 120.0f;
        return snapshot;
    }

    juce::File exchangeFileInHome() const
    {
        return home.documents().getChildFile ("DI-DEDIVI/VYR/vyr-key.txt");
    }

    // The order of these members matters: the home exists before the processor and the content are
    // built, and the content is destroyed before the processor it was given.
    ScopedTempHome home;
    KeyProcessor processor;
    KeySnapshot shown;
    KeyContent content { processor, {} };
};
