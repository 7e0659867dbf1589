#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// The host tests run plug-ins on this thread, which JUCE then treats as the message thread.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
