#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// Points HOME (and with it JUCE's Documents and settings folders on Linux) at a fresh
// temporary folder for the lifetime of the object, so tests never touch the real ones.
class ScopedTempHome
{
public:
    ScopedTempHome()
        : previous (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
        , hadPrevious (std::getenv ("HOME") != nullptr)
    {
        home = juce::File::createTempFile ("vyr-home");
        home.createDirectory();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::unsetenv ("XDG_CONFIG_HOME");
    }

    ~ScopedTempHome()
    {
        if (hadPrevious)
            ::setenv ("HOME", previous.toRawUTF8(), 1);
        else
            ::unsetenv ("HOME");

        home.deleteRecursively();
    }

    const juce::File& folder() const { return home; }

    juce::File documents() const
    {
        return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    }

private:
    juce::String previous;
    bool hadPrevious;
    juce::File home;

    JUCE_DECLARE_NON_COPYABLE (ScopedTempHome)
};
