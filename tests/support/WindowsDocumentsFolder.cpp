/*
 * Reads and writes the current user's registry entry for the Documents folder; outside Windows
 * nothing but the include remains. The value is read without expanding its variables, so handing
 * it back to the setter restores the same text.
 */
#include "WindowsDocumentsFolder.h"

#if JUCE_WINDOWS
    #ifndef WIN32_LEAN_AND_MEAN
        #define WIN32_LEAN_AND_MEAN
    #endif
    #ifndef NOMINMAX
        #define NOMINMAX
    #endif
    #include <windows.h>

namespace
{
const wchar_t* const shellFoldersKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const wchar_t* const documentsValue = L"Personal";
} // namespace

juce::String currentDocumentsFolderEntry()
{
    wchar_t buffer[1024] = {};
    // Holding back one wchar_t leaves the last element zero, so the buffer ends in a null however
    // much is copied.
    DWORD size = sizeof (buffer) - sizeof (wchar_t);

    if (RegGetValueW (HKEY_CURRENT_USER, shellFoldersKey, documentsValue, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, buffer, &size)
        != ERROR_SUCCESS)
        return {};

    return juce::String (buffer);
}

void setDocumentsFolderEntry (const juce::String& path)
{
    HKEY key = nullptr;

    if (RegCreateKeyExW (HKEY_CURRENT_USER, shellFoldersKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;

    const auto wide = path.toWideCharPointer();
    // Registry string sizes are in bytes and include the terminating null, hence the + 1.
    const auto bytes = (DWORD) ((wcslen (wide) + 1) * sizeof (wchar_t));
    RegSetValueExW (key, documentsValue, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*> (wide), bytes);
    RegCloseKey (key);
}
#endif
