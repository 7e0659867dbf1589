#include "processor/PresetFile.h"

#include "processor/PresetFolder.h"
#include "processor/StrictXml.h"

#include <cmath>

namespace
{
constexpr const char* rootTag = "VYRPRESET";
constexpr const char* parameterTag = "P";

// File names may have 255 bytes, and the file is first written under
// <name>_tempXXXXXXXX.vyrp beside the target: that leaves 255 - 5 - 8 - 5 bytes for the name.
constexpr size_t maxNameBytes = 237;

// The longest start of name that fits maxNameBytes of UTF-8 without splitting a character.
juce::String fitToNameBytes (const juce::String& name)
{
    size_t bytes = 0;
    int characters = 0;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p, ++characters)
    {
        bytes += juce::CharPointer_UTF8::getBytesRequiredFor (*p);
        if (bytes > maxNameBytes)
            return name.substring (0, characters).trimEnd();
    }

    return name;
}

void applyParameter (PresetStore& store, const juce::XmlElement& element)
{
    auto* parameter = store.parameters->getParameter (element.getStringAttribute ("id"));
    if (parameter == nullptr)
        return;

    const double value = element.getDoubleAttribute ("v", 0.0);
    if (! std::isfinite (value))
        return;

    PresetStore::setPlainValue (*parameter, (float) value);
}

float currentPlainValue (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue())));
}

std::unique_ptr<juce::XmlElement> makePresetXml (const PresetStore& store)
{
    auto root = std::make_unique<juce::XmlElement> (rootTag);
    root->setAttribute ("product", "VYR-KEY");

    for (auto* parameter : store.parameters->processor.getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            auto* child = root->createNewChildElement (parameterTag);
            child->setAttribute ("id", ranged->getParameterID());
            child->setAttribute ("v", (double) currentPlainValue (*ranged));
        }
    }

    return root;
}
} // namespace

bool loadUserPreset (PresetStore& store, const juce::File& file)
{
    if (store.parameters == nullptr || ! file.existsAsFile())
        return false;

    const auto root = readStrictXmlFile (file);
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase (rootTag))
        return false;

    for (auto* child : root->getChildIterator())
        if (child->getTagName().equalsIgnoreCase (parameterTag))
            applyParameter (store, *child);

    store.currentName = file.getFileNameWithoutExtension();
    return true;
}

juce::File userPresetFileFor (const juce::String& typedName)
{
    const auto name = fitToNameBytes (juce::File::createLegalFileName (typedName.trim()));
    if (name.isEmpty())
        return {};

    // Not getChildFile: it would read a leading "~" as someone's home folder.
    const auto folder = presetsFolder();
    const juce::File file (folder.getFullPathName() + juce::File::getSeparatorString() + name + ".vyrp");

    // The cleaned name holds no separator, but the file must never land outside the folder.
    if (file.getParentDirectory() != folder)
        return {};

    return file;
}

bool saveUserPreset (PresetStore& store, const juce::String& typedName)
{
    if (store.parameters == nullptr)
        return false;

    const auto file = userPresetFileFor (typedName);
    // A folder of that name stays: Windows would replace it, with all it holds.
    if (file == juce::File() || file.isDirectory())
        return false;

    if (! makePresetXml (store)->writeTo (file))
        return false;

    store.currentName = file.getFileNameWithoutExtension();
    return true;
}
