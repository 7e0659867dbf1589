/*
 * Prepares the standalone app's audio and watches over it. prepareFirstRunSettings fills in stored
 * settings, OutputGuard then follows the live device manager and clears default outputs, and
 * describeMissingInput puts into words why no input is active.
 */
#include "ShellAudioSetup.h"

namespace shell
{
namespace
{
    // Written once this version has set the input to listen; the mute choice is the
    // user's from then on.
    constexpr const char* listeningKey = "inputListensByDefault";

    // Null when JUCE was built without JACK or when no server offers both inputs and outputs. The
    // scan has to come before the device names are asked for.
    std::unique_ptr<juce::XmlElement> runningJackSetup()
    {
        std::unique_ptr<juce::AudioIODeviceType> jack (juce::AudioIODeviceType::createAudioIODeviceType_JACK());

        if (jack == nullptr)
            return nullptr;

        jack->scanForDevices();
        const auto inputs = jack->getDeviceNames (true);
        const auto outputs = jack->getDeviceNames (false);

        // No client offers ports when no server is running.
        if (inputs.isEmpty() || outputs.isEmpty())
            return nullptr;

        auto setup = std::make_unique<juce::XmlElement> ("DEVICESETUP");
        setup->setAttribute ("deviceType", jack->getTypeName());
        setup->setAttribute ("audioOutputDeviceName", outputs[jack->getDefaultDeviceIndex (false)]);
        setup->setAttribute ("audioInputDeviceName", inputs[jack->getDefaultDeviceIndex (true)]);
        return setup;
    }
} // namespace

void prepareFirstRunSettings (juce::PropertySet& settings)
{
    if (! settings.containsKey ("audioSetup"))
        if (auto jack = runningJackSetup())
            settings.setValue ("audioSetup", jack.get());

    // A missing key reads as false, so this block runs once; later starts find true and leave the
    // mute setting alone.
    if (! settings.getBoolValue (listeningKey, false))
    {
        settings.setValue ("shouldMuteInput", false);
        settings.setValue (listeningKey, true);
    }
}

OutputGuard::OutputGuard (juce::AudioDeviceManager& deviceManager)
    : devices (deviceManager)
{
    devices.addChangeListener (this);
    // The listener hears of later changes alone, so the set-up already in force is checked here.
    switchDefaultOutputsOff();
}

OutputGuard::~OutputGuard()
{
    devices.removeChangeListener (this);
}

void OutputGuard::changeListenerCallback (juce::ChangeBroadcaster*)
{
    switchDefaultOutputsOff();
}

void OutputGuard::switchDefaultOutputsOff()
{
    auto setup = devices.getAudioDeviceSetup();

    if (devices.getCurrentAudioDevice() == nullptr || ! setup.useDefaultOutputChannels)
        return;

    // With the flag still set, the manager would fill in the channels itself. Clearing it also
    // ends the cycle: the change message that the new set-up causes stops at the test above.
    setup.useDefaultOutputChannels = false;
    setup.outputChannels.clear();

    // Not recorded as the user's choice: the saved set-up stays what the user picked.
    devices.setAudioDeviceSetup (setup, false);
}

juce::String describeMissingInput (juce::AudioDeviceManager& deviceManager)
{
    auto* device = deviceManager.getCurrentAudioDevice();

    if (device == nullptr)
        return "no audio device could be opened (no JACK server is running, and no other input device was found)";

    if (device->getActiveInputChannels().isZero())
        return "the audio device \"" + device->getName() + "\" has no input channel switched on";

    return {};
}
} // namespace shell
