#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

// How the standalone app sets up its audio so that a first start hears music at once
// without risking a feedback loop: the input listens, and the outputs stay off until the
// user switches output channels on in Audio/MIDI Settings.
namespace shell
{
// Before the shell reads its settings: when no device was ever chosen and a JACK server
// is running, choose JACK; on the first start of this version, unmute the input (the
// wrapper mutes it by default, which leaves a detector deaf).
void prepareFirstRunSettings (juce::PropertySet& settings);

// Keeps the outputs off while the device runs on its default output channels (that is,
// until the user ticks output channels), re-checked whenever the device set-up changes.
class OutputGuard : private juce::ChangeListener
{
public:
    explicit OutputGuard (juce::AudioDeviceManager& deviceManager);
    ~OutputGuard() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void switchDefaultOutputsOff();

    juce::AudioDeviceManager& devices;
};

// What is wrong when the shell has nothing to listen to, or empty when an input is open.
juce::String describeMissingInput (juce::AudioDeviceManager& deviceManager);
} // namespace shell
