#pragma once

#include "AnalyserRun.h"
#include "AudioFixtures.h"
#include "SynthMusic.h"

#include <juce_core/juce_core.h>

// Debian's own Python, where python3-mutagen is installed, whatever else is on the PATH.
inline const char* const debianPython = "/usr/bin/python3";

inline ProgramRun runTagScript (const juce::StringArray& arguments)
{
    juce::StringArray command { debianPython, VYR_TAG_FIXTURE_SCRIPT };
    command.addArray (arguments);
    return runProgram (command);
}

// Adds a title, an artist and a cover picture with mutagen, in the file's own tag type.
inline bool prepareTags (const juce::File& file, const juce::StringArray& extra = {})
{
    juce::StringArray arguments { "prepare", file.getFullPathName() };
    arguments.addArray (extra);
    return runTagScript (arguments).status == 0;
}

// The file's tags as mutagen reads them: container, id3Version, fields (name -> values),
// pictures (hashes), id3v1.
inline juce::var dumpTags (const juce::File& file)
{
    const auto run = runTagScript ({ "dump", file.getFullPathName() });
    return run.status == 0 ? juce::JSON::parse (juce::String (run.out)) : juce::var();
}

inline juce::StringArray fieldValues (const juce::var& dump, const juce::String& name)
{
    juce::StringArray values;

    if (const auto* list = dump["fields"][juce::Identifier (name)].getArray())
        for (const auto& value : *list)
            values.add (value.toString());

    return values;
}

// Every field but the named ones, as "NAME=value" lines; names in upper case where the
// container's field names are case-insensitive (Vorbis comments).
inline juce::StringArray otherFields (const juce::var& dump, const juce::StringArray& leaveOut)
{
    juce::StringArray lines;
    const bool vorbis = dump["id3Version"].isVoid() && ! dump["container"].toString().startsWith ("MP4");

    if (auto* fields = dump["fields"].getDynamicObject())
        for (const auto& field : fields->getProperties())
        {
            const auto name = vorbis ? field.name.toString().toUpperCase() : field.name.toString();

            if (! leaveOut.contains (name))
                for (const auto& value : *field.value.getArray())
                    lines.add (name + "=" + value.toString());
        }

    lines.sort (false);
    return lines;
}

// A hash of the decoded audio, as Debian's ffmpeg command decodes it.
inline juce::String decodedAudioHash (const juce::File& file)
{
    const auto run = runProgram ({ "ffmpeg", "-v", "error", "-i", file.getFullPathName(), "-map", "0:a", "-c:a", "pcm_f32le", "-f", "md5", "-" });
    return run.status == 0 ? juce::String (run.out).trim() : juce::String();
}

// The tagger's audio check, made by Debian's ffmpeg command: an independent decoder.
inline bool sameAudioByFfmpeg (const std::string& a, const std::string& b, std::string& error)
{
    const auto hash = decodedAudioHash (juce::File (a));
    const bool same = hash.isNotEmpty() && hash == decodedAudioHash (juce::File (b));

    if (! same)
        error = "audio differs";

    return same;
}

// Encodes a WAV into the format the destination's name gives: lame for MP3, sox for the
// formats it writes, Debian's ffmpeg command for AAC and ALAC in M4A and for Opus.
inline bool encodeFixture (const juce::File& wav, const juce::File& destination, const juce::String& codec = {})
{
    const auto in = wav.getFullPathName();
    const auto out = destination.getFullPathName();
    const auto extension = destination.getFileExtension().toLowerCase();

    if (extension == ".mp3")
        return runProgram ({ "lame", "--quiet", "-b", "192", in, out }).status == 0;

    if (extension == ".m4a" || extension == ".opus")
    {
        const auto chosen = codec.isNotEmpty() ? codec : juce::String (extension == ".opus" ? "libopus" : "aac");
        return runProgram ({ "ffmpeg", "-v", "error", "-y", "-i", in, "-map_metadata", "-1", "-c:a", chosen, out }).status == 0;
    }

    return runProgram ({ "sox", in, out }).status == 0;
}

// A cadence in the given key, written as WAV at 44.1 kHz, stereo.
inline bool writeCadenceWav (const juce::File& wav, int key, double seconds)
{
    synthmusic::MusicSettings settings;
    settings.sampleRate = 44100.0;
    settings.seconds = seconds;
    return writeAudioFile (wav, synthmusic::renderCadence (key, settings), settings.sampleRate, 2);
}
