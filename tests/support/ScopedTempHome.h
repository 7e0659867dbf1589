#pragma once

#include <juce_core/juce_core.h>

#include "WindowsDocumentsFolder.h"

#include <cstdlib>

// Points the user's home at a fresh temporary folder for the lifetime of the object, so
// tests never touch the real Documents and settings folders: HOME on Linux; on Windows the
// user's Documents folder entry, moved to a Documents folder inside it.
class ScopedTempHome
{
public:
    ScopedTempHome()
        : previous (juce::SystemStats::getEnvironmentVariable (variable, {}))
        , hadPrevious (std::getenv (variable) != nullptr)
    {
        home = juce::File::createTempFile ("vyr-home");
        home.createDirectory();
#if JUCE_WINDOWS
        previousDocuments = currentDocumentsFolderEntry();
        home.getChildFile ("Documents").createDirectory();
        setDocumentsFolderEntry (home.getChildFile ("Documents").getFullPathName());
#endif
        setVariable (variable, home.getFullPathName().toRawUTF8());
        unsetVariable ("XDG_CONFIG_HOME");
    }

    ~ScopedTempHome()
    {
        if (hadPrevious)
            setVariable (variable, previous.toRawUTF8());
        else
            unsetVariable (variable);

#if JUCE_WINDOWS
        setDocumentsFolderEntry (previousDocuments);
#endif
        home.deleteRecursively();
    }

    const juce::File& folder() const { return home; }

    juce::File documents() const
    {
        return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    }

private:
#if JUCE_WINDOWS
    static constexpr const char* variable = "USERPROFILE";
    static void setVariable (const char* name, const char* value) { ::_putenv_s (name, value); }
    static void unsetVariable (const char* name) { ::_putenv_s (name, ""); }
#else
    static constexpr const char* variable = "HOME";
    static void setVariable (const char* name, const char* value) { ::setenv (name, value, 1); }
    static void unsetVariable (const char* name) { ::unsetenv (name); }
#endif

    juce::String previous;
    bool hadPrevious;
#if JUCE_WINDOWS
    juce::String previousDocuments;
#endif
    juce::File home;

    JUCE_DECLARE_NON_COPYABLE (ScopedTempHome)
};
