#include "ShellAudioSetup.h"

#include "MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// A sound card with two inputs and two outputs that remembers which channels are open.
class FakeDevice : public juce::AudioIODevice
{
public:
    FakeDevice()
        : juce::AudioIODevice ("fake", "Fake")
    {
    }

    juce::StringArray getOutputChannelNames() override { return { "out 1", "out 2" }; }
    juce::StringArray getInputChannelNames() override { return { "in 1", "in 2" }; }
    juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 512 }; }
    int getDefaultBufferSize() override { return 512; }

    juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double, int) override
    {
        inputs = ins;
        outputs = outs;
        opened = true;
        return {};
    }

    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback*) override { playing = true; }
    void stop() override { playing = false; }
    bool isPlaying() override { return playing; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return 512; }
    double getCurrentSampleRate() override { return 48000.0; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return outputs; }
    juce::BigInteger getActiveInputChannels() const override { return inputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    juce::BigInteger inputs, outputs;
    bool opened = false, playing = false;
};

class FakeType : public juce::AudioIODeviceType
{
public:
    FakeType()
        : juce::AudioIODeviceType ("Fake")
    {
    }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { "fake" }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice*, bool) const override { return 0; }
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override { return new FakeDevice(); }
};

class ShellAudioSetupTest : public testing::Test
{
protected:
    ShellAudioSetupTest()
    {
        devices.addAudioDeviceType (std::make_unique<FakeType>());
        devices.initialise (2, 2, nullptr, true);
    }

    juce::BigInteger activeOutputs() { return devices.getCurrentAudioDevice()->getActiveOutputChannels(); }
    juce::BigInteger activeInputs() { return devices.getCurrentAudioDevice()->getActiveInputChannels(); }

    // The device manager tells its listeners about a new set-up by a message.
    void deliverChangeMessages() { testpump::pumpFor (100); }

    juce::AudioDeviceManager devices;
};

juce::BigInteger bits (int value)
{
    juce::BigInteger b;
    b = value;
    return b;
}
} // namespace

TEST_F (ShellAudioSetupTest, DefaultOutputsAreSwitchedOffButChosenOnesStay)
{
    ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
    ASSERT_EQ (activeOutputs(), bits (3)) << "the device opens on its default channels";

    shell::OutputGuard guard (devices);
    EXPECT_TRUE (activeOutputs().isZero());
    EXPECT_EQ (activeInputs(), bits (3)) << "the input keeps listening";

    // The user ticks the outputs in the audio settings: that choice is kept.
    auto setup = devices.getAudioDeviceSetup();
    setup.useDefaultOutputChannels = false;
    setup.outputChannels = bits (3);
    devices.setAudioDeviceSetup (setup, true);
    deliverChangeMessages();
    EXPECT_EQ (activeOutputs(), bits (3));

    // A set-up on default channels again (another device chosen, say): off once more.
    setup.useDefaultOutputChannels = true;
    devices.setAudioDeviceSetup (setup, true);
    deliverChangeMessages();
    EXPECT_TRUE (activeOutputs().isZero());
    EXPECT_EQ (activeInputs(), bits (3));
}

TEST_F (ShellAudioSetupTest, FirstStartUnmutesTheInputOnceAndKeepsTheUsersChoiceAfter)
{
#if ! JUCE_WINDOWS
    // No JACK server by this name, so no JACK set-up is chosen (Windows has no JACK).
    setenv ("JACK_DEFAULT_SERVER", "vyr-shell-test-no-such-server", 1);
    setenv ("JACK_NO_START_SERVER", "1", 1);
#endif

    juce::PropertySet settings;
    shell::prepareFirstRunSettings (settings);
    EXPECT_FALSE (settings.getBoolValue ("shouldMuteInput", true));
    EXPECT_FALSE (settings.containsKey ("audioSetup"));

    // Muted by the user later: a new start leaves it so.
    settings.setValue ("shouldMuteInput", true);
    shell::prepareFirstRunSettings (settings);
    EXPECT_TRUE (settings.getBoolValue ("shouldMuteInput", false));

    // Settings of an earlier version, muted by its default: the first start of this one listens.
    juce::PropertySet earlier;
    earlier.setValue ("shouldMuteInput", true);
    earlier.setValue ("audioSetup", "<DEVICESETUP deviceType=\"ALSA\"/>");
    shell::prepareFirstRunSettings (earlier);
    EXPECT_FALSE (earlier.getBoolValue ("shouldMuteInput", true));
    EXPECT_EQ (earlier.getValue ("audioSetup"), "<DEVICESETUP deviceType=\"ALSA\"/>");
}
