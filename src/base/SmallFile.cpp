/*
 * Reads small files under a byte limit: the text reader calls the byte reader, which checks the
 * file's type before it opens anything.
 */
#include "base/SmallFile.h"

#include <filesystem>
#include <system_error>

namespace vyr
{
bool isRegularFile (const juce::File& file)
{
    if (file == juce::File())
        return false;

    std::error_code error;
    const auto path = std::filesystem::u8path (file.getFullPathName().toStdString());
    // This overload reports a failure through error instead of throwing, so a missing file simply
    // gives false.
    return std::filesystem::is_regular_file (path, error) && ! error;
}

bool readSmallFile (const juce::File& file, size_t maxBytes, juce::MemoryBlock& data)
{
    data.reset();

    // Checked before opening: opening a pipe waits for a writer.
    if (! isRegularFile (file))
        return false;

    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return false;

    // Asking for one byte past the limit tells a file of exactly maxBytes, which passes, from a
    // longer one.
    in.readIntoMemoryBlock (data, (juce::pointer_sized_int) maxBytes + 1);

    if (data.getSize() > maxBytes)
    {
        data.reset();
        return false;
    }

    return true;
}

bool readSmallTextFile (const juce::File& file, size_t maxBytes, juce::String& text)
{
    text.clear();
    juce::MemoryBlock data;

    if (! readSmallFile (file, maxBytes, data))
        return false;

    text = juce::String::createStringFromData (data.getData(), (int) data.getSize());
    return true;
}
} // namespace vyr
