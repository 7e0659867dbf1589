// The standalone app: JUCE's standalone plug-in window and holder, started by our own
// application class so that it can refuse to start without a display, set up its audio
// for a first start, and say when there is nothing to listen to.

#include "ShellAudioSetup.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <cstdlib>
#include <iostream>

namespace
{
const char* const noDisplayMessage = "VYR-KEY: no display to open its window on (DISPLAY is not set or cannot be opened). "
                                     "Start it from a desktop session, or over SSH with X forwarding (ssh -X); "
                                     "for files, use vyr-key-analyze instead.";

// False for an unset or empty DISPLAY, and also when one is named but JUCE finds no primary
// display on it.
bool displayAvailable()
{
    // Without DISPLAY, JUCE would try :0, which may be somebody else's screen or none.
    const auto* name = std::getenv ("DISPLAY");

    if (name == nullptr || *name == 0)
        return false;

    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

juce::TextButton* buttonWithText (juce::Component& window, const juce::String& text)
{
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;

    return nullptr;
}

// The "No audio input" notice, centred over the window. A desktop window of its own, it
// only looks like the editor when given the editor's look and feel before its buttons take
// their fonts from it.
void showMissingInputNotice (juce::StandaloneFilterWindow& window, const juce::String& message)
{
    constexpr int settingsResult = 1;
    const juce::String settingsText = "Audio/MIDI Settings...";

    auto notice = std::make_unique<juce::AlertWindow> ("No audio input", message, juce::MessageBoxIconType::WarningIcon, &window);

    if (auto* editor = window.pluginHolder->processor->getActiveEditor())
        notice->setLookAndFeel (&editor->getLookAndFeel());

    notice->addButton (settingsText, settingsResult, juce::KeyPress (juce::KeyPress::returnKey));
    notice->addButton ("Later", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    if (auto* settings = buttonWithText (*notice, settingsText))
        settings->getProperties().set ("primary", true);

    juce::Component::SafePointer<juce::StandaloneFilterWindow> owner (&window);
    notice.release()->enterModalState (true, juce::ModalCallbackFunction::create ([owner] (int result)
                                                                                  {
        if (result == settingsResult && owner != nullptr)
            owner->pluginHolder->showAudioSettingsDialog(); }),
                                       true);
}

class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp()
    {
        // The wrapper's own settings file: ~/.config/VYR-KEY.settings.
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        // Stores the options; the file itself is opened by the first getUserSettings call in
        // initialise.
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    // Instances run independently, so there is nothing to do when another one starts.
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        if (! displayAvailable())
        {
            std::cerr << noDisplayMessage << std::endl;
            // A non-zero exit code lets a calling script notice; mainWindow stays null, which
            // shutdown and systemRequestedQuit allow for.
            setApplicationReturnValue (1);
            quit();
            return;
        }

        auto* settings = appProperties.getUserSettings();
        // Must come before the window is made, since its plug-in holder reads these settings to
        // open the audio device.
        shell::prepareFirstRunSettings (*settings);

        const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
        // The false keeps ownership of the settings with appProperties.
        mainWindow = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName(), background, settings, false);
        outputGuard = std::make_unique<shell::OutputGuard> (mainWindow->getDeviceManager());
        mainWindow->setVisible (true);

        reportMissingInput();
    }

    void shutdown() override
    {
        // The guard refers to the device manager inside the window, so it has to unregister first;
        // saving last catches what the window stores as it closes.
        outputGuard = nullptr;
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        // Open dialogs are told to close and need the message loop to do so; the quit is asked for
        // again 100 ms later, and repeated until none is left.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
                                         {
                // Looked up afresh, as the application may be gone when the timer fires.
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit(); });
        }
        else
        {
            quit();
        }
    }

private:
    // Told on the terminal and in a notice over the window, with the way to fix it.
    void reportMissingInput()
    {
        const auto problem = shell::describeMissingInput (mainWindow->getDeviceManager());

        if (problem.isEmpty())
            return;

        std::cerr << "VYR-KEY: nothing to listen to: " << problem << ". Choose an input in Options > Audio/MIDI Settings..." << std::endl;

        showMissingInputNotice (*mainWindow,
                                "VYR-KEY has nothing to listen to: " + problem + ".\n\n"
                                    + "Choose an input device in Audio/MIDI Settings (or start a JACK server and pick JACK), "
                                    + "then route your music into VYR-KEY's inputs.");
    }

    // Members are destroyed in reverse order, so the settings outlast the window and the window
    // outlasts the guard.
    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    std::unique_ptr<shell::OutputGuard> outputGuard;
};
} // namespace

START_JUCE_APPLICATION (StandaloneApp)
