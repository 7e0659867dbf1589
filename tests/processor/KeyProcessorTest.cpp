/*
 * Checks the side of KeyProcessor that a host deals with: defaults, parameters, programs, bus
 * layouts and audio passing through. The tests change settings through programs or parameters and
 * read them back either with plainValue() or through the raw listenValue and sourceValue. A
 * listener counts the gestures that a factory preset sends.
 */
#include "processor/KeyProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Converts the normalised host value back to the parameter's own range: for the three choices of
// "source", 0.5 becomes 1 and 1.0 becomes 2. The id must exist, as the pointer is used unchecked.
float plainValue (KeyProcessor& processor, const char* id)
{
    auto* parameter = processor.parameters.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

juce::AudioProcessor::BusesLayout layoutOf (juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}
} // namespace

TEST (KeyProcessor, FreshProcessorHasDefaults)
{
    KeyProcessor processor;
    EXPECT_EQ (processor.getName(), "VYR-KEY");
    EXPECT_EQ (plainValue (processor, "source"), 0.0f);
    EXPECT_EQ (plainValue (processor, "listen"), 1.0f);
    EXPECT_EQ (processor.presets.currentName, "Default");
    // The buffer already has its full size before any prepareToPlay.
    ASSERT_EQ (processor.monoBuffer.size(), 8192u);
    for (float v : processor.monoBuffer)
        ASSERT_EQ (v, 0.0f);
    EXPECT_FALSE (processor.resetRequested.load());
    EXPECT_EQ (processor.getParameters().size(), 2);
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
}

TEST (KeyProcessor, ParametersAsTheHostSeesThem)
{
    KeyProcessor processor;
    // The casts check the parameter types too: a parameter of another type gives null and stops
    // the test before it is used.
    auto* source = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter ("source"));
    auto* listen = dynamic_cast<juce::AudioParameterBool*> (processor.parameters.getParameter ("listen"));
    ASSERT_NE (source, nullptr);
    ASSERT_NE (listen, nullptr);
    EXPECT_EQ (source->getName (32), "Source");
    // The order matters, because the value is the index: 0 is AUTO, 1 is BEAT and 2 is VOZ.
    EXPECT_EQ (source->choices, (juce::StringArray { "AUTO", "BEAT", "VOZ" }));
    EXPECT_EQ (listen->getName (32), "Listen");
    EXPECT_EQ (source->getParameterID(), "source");
    // Hosts can address parameters by position, so the order is fixed here as well; GestureCounter
    // below relies on indices 0 and 1.
    EXPECT_EQ (processor.getParameters()[0], source);
    EXPECT_EQ (processor.getParameters()[1], listen);
}

TEST (KeyProcessor, ProgramsInAndOutOfRange)
{
    KeyProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 3);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getProgramName (1), "Instrumental");
    EXPECT_EQ (processor.getProgramName (2), "Acapella");
    // One past each end of the valid range 0..2 gives an empty name.
    EXPECT_EQ (processor.getProgramName (3), "");
    EXPECT_EQ (processor.getProgramName (-1), "");

    processor.setCurrentProgram (2);
    EXPECT_EQ (plainValue (processor, "source"), 2.0f);
    EXPECT_EQ (processor.presets.currentName, "Acapella");

    // An index out of range is ignored: source, listening and the preset name stay as program 2
    // left them.
    for (int outOfRange : { 3, -1 })
    {
        processor.setCurrentProgram (outOfRange);
        EXPECT_EQ (plainValue (processor, "source"), 2.0f);
        EXPECT_EQ (plainValue (processor, "listen"), 1.0f);
        EXPECT_EQ (processor.presets.currentName, "Acapella");
    }

    processor.setCurrentProgram (1);
    EXPECT_EQ (plainValue (processor, "source"), 1.0f);
    EXPECT_EQ (plainValue (processor, "listen"), 1.0f);
    EXPECT_EQ (processor.presets.currentName, "Instrumental");
    // The reported index is 0 even though program 1 has just been applied; only the preset name
    // tells which one is in use.
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST (KeyProcessor, DefaultTurnsListeningBackOn)
{
    KeyProcessor processor;
    // Program 1 moves source away from 0, so the check that Default sets it back to 0 means
    // something.
    processor.setCurrentProgram (1);
    // This takes a normalised value, and listenValue points to the live raw value, so the change
    // can be read on the next line.
    processor.parameters.getParameter ("listen")->setValueNotifyingHost (0.0f);
    ASSERT_FALSE (*processor.listenValue > 0.5f);

    processor.setCurrentProgram (0);
    EXPECT_TRUE (*processor.listenValue > 0.5f);
    EXPECT_EQ (*processor.sourceValue, 0.0f);
    EXPECT_EQ (processor.presets.currentName, "Default");
}

namespace
{
// Counts gestures per parameter: a factory preset gives each parameter two, one to its
// default and one to the preset's value.
struct GestureCounter : juce::AudioProcessorListener
{
    // These two are pure virtual in the listener class and need a body, though only gestures
    // matter here.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }
    // Indexed directly by parameter index, so the size must match the processor's two parameters;
    // adding a parameter means enlarging both arrays.
    int begins[2] {};
    int ends[2] {};
};
} // namespace

TEST (KeyProcessor, FactoryPresetGivesEachParameterTwoGestures)
{
    KeyProcessor processor;
    GestureCounter counter;
    // Added after construction, so only the gestures of applyFactory are counted, and removed
    // before the counter goes out of scope.
    processor.addListener (&counter);
    processor.presets.applyFactory (2);
    processor.removeListener (&counter);
    EXPECT_EQ (counter.begins[0], 2);
    EXPECT_EQ (counter.begins[1], 2);
    EXPECT_EQ (counter.ends[0], 2);
    EXPECT_EQ (counter.ends[1], 2);
}

TEST (KeyProcessor, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    KeyProcessor processor;
    // One channel in and one out is accepted whatever the channel is called, even left into mono.
    // Two channels must be the stereo set on both sides, so two discrete channels are refused, as
    // are unequal counts, more channels and disabled buses.
    const struct
    {
        Set in, out;
        bool accepted;
    } cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::mono(), true },
        // How hosts name a mono track's one channel.
        { Set::channelSetWithChannels ({ Set::left }), Set::channelSetWithChannels ({ Set::left }), true },
        { Set::channelSetWithChannels ({ Set::right }), Set::channelSetWithChannels ({ Set::right }), true },
        { Set::discreteChannels (1), Set::discreteChannels (1), true },
        { Set::channelSetWithChannels ({ Set::left }), Set::mono(), true },
        { Set::channelSetWithChannels ({ Set::left }), Set::stereo(), false },
        { Set::discreteChannels (2), Set::discreteChannels (2), false },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::disabled(), false },
    };
    // The check only asks about a layout and does not apply it, so one processor serves all cases.
    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
}

TEST (KeyProcessor, AudioPassesThroughAndOrphanOutputsAreCleared)
{
    KeyProcessor processor;
    processor.prepareToPlay (44100.0, 256);
    // One channel more than the processor's two outputs. It is filled with signal like the others,
    // so that clearing it can be seen.
    juce::AudioBuffer<float> buffer (3, 256);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (c, i, std::sin ((float) i * 0.05f + (float) c));
    // The copy owns its own samples, so processing buffer in place leaves it unchanged.
    juce::AudioBuffer<float> original (buffer);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (c, i), original.getSample (c, i));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (buffer.getSample (2, i), 0.0f);
}
