/*
 * Reads, writes and compares the tag fields of audio files through TagLib, with the key and tempo
 * handled apart from the rest. The public functions that open a file first silence the library,
 * then choose a container from the file name's extension and hand over to the code for that
 * container. MP3, WAV and AIFF share one ID3v2 write path, which differs only in the callbacks it
 * is given, while FLAC and Ogg share the Vorbis comment helpers. Ogg files that the library cannot
 * open go to a separate comment parser. Failures come back as text in an error string or result.
 */
#include "analyzer/tags/TagFile.h"

#include "analyzer/platform/NativePath.h"
#include "analyzer/platform/PathNames.h"
#include "analyzer/tags/OggComments.h"
#include "analyzer/tags/RiffChunks.h"

#include <taglib/aifffile.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tdebuglistener.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace
{
// Reader, writer and keyFieldName all use this one constant, so they address the same item. The
// library spells a freeform MP4 item as four dashes, its owner and its name, joined by colons.
const char* const mp4KeyItem = "----:com.apple.iTunes:initialkey";

// The library's diagnostics would otherwise interleave with the analyser's own output.
class SilentDebugListener : public TagLib::DebugListener
{
public:
    void printMessage (const TagLib::String&) override {}
};

// Function-local statics are initialised once, on the first call, and C++ makes that step
// thread-safe, so every entry point can call this freely.
void silenceTagLib()
{
    // Static because the library holds on to the pointer it is given: the listener has to outlive
    // this call.
    static SilentDebugListener listener;
    // The lambda runs for its side effect; the bool merely gives the static something to hold, and
    // the cast to void below keeps compilers from calling it unused.
    static const bool installed = []
    {
        TagLib::setDebugListener (&listener);
        return true;
    }();
    (void) installed;
}

// The text in KeyTempoTags is UTF-8. Without the explicit encoding the library would take the
// bytes for Latin-1 and garble anything outside ASCII.
TagLib::String toTagString (const std::string& text)
{
    return TagLib::String (text, TagLib::String::UTF8);
}

std::string fromTagString (const TagLib::String& text)
{
    // The argument asks for UTF-8, the counterpart of toTagString; the default would be Latin-1.
    return text.to8Bit (true);
}

//==============================================================================
// ID3v2: MP3, WAV and AIFF.

std::string id3Text (const TagLib::ID3v2::Tag* tag, const char* frameId)
{
    // Callers pass null for a file without an ID3v2 tag, so a missing tag reads as empty fields
    // and not as an error.
    if (tag == nullptr)
        return {};

    const auto& frames = tag->frameListMap()[frameId];
    return frames.isEmpty() ? std::string() : fromTagString (frames.front()->toString());
}

KeyTempoTags id3KeyTempo (const TagLib::ID3v2::Tag* tag)
{
    return { id3Text (tag, "TKEY"), id3Text (tag, "TBPM") };
}

// Replaces a text frame, or leaves the existing one alone when the text is empty. That is how a
// caller changes the key without touching the tempo.
void setId3Text (TagLib::ID3v2::Tag& tag, const char* frameId, const std::string& text)
{
    if (text.empty())
        return;

    // All frames of this name go first; otherwise the old value would stay in the tag beside the
    // new one, and id3Text reads only the first.
    tag.removeFrames (frameId);
    // Latin-1 is only the preferred encoding: when rendering, the library changes to a Unicode one
    // if the text does not fit.
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame (frameId, TagLib::String::Latin1);
    frame->setText (toTagString (text));
    tag.addFrame (frame); // the tag owns it now
}

void setId3KeyTempo (TagLib::ID3v2::Tag& tag, const KeyTempoTags& tags)
{
    setId3Text (tag, "TKEY", tags.key);
    setId3Text (tag, "TBPM", tags.tempo);
}

// A file's own ID3v2 version is kept; a new tag is ID3v2.3, which every player reads.
// ID3v2.2 cannot be written by the library, so such a file is left alone.
bool id3VersionToWrite (bool hasTag, const TagLib::ID3v2::Tag* tag, TagLib::ID3v2::Version& version, std::string& error)
{
    // The header counts only when the file really has a tag. The library can hand out an empty tag
    // object for a file without one, and its version says nothing about the file.
    const unsigned int major = hasTag && tag != nullptr ? tag->header()->majorVersion() : 3u;

    // An ID3v2.2 file ends here with "its ID3v2.2 tag cannot be written in the same version". The
    // version argument is set only on success, so callers must look at the result first.
    if (major != 3 && major != 4)
    {
        error = "its ID3v2." + std::to_string (major) + " tag cannot be written in the same version";
        return false;
    }

    version = major == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4;
    return true;
}

// Passes ok through, so that a writer can end in a single return, and fills the error only on
// failure.
bool saved (bool ok, std::string& error)
{
    if (! ok)
        error = "the tag library could not save the tags";

    return ok;
}

// Returns false whatever happens, which lets a writer report and leave in one statement.
bool invalid (std::string& error)
{
    error = "the tag library cannot read this file";
    return false;
}

// tagFor (true) is the tag to write into, made where the file has none.
template <typename File, typename TagFor, typename Save>
bool writeId3 (File& file, bool hasTag, TagFor tagFor, Save save, const KeyTempoTags& tags, std::string& error)
{
    TagLib::ID3v2::Version version;

    // Validity comes first, as the callbacks reach into the file's tags.
    if (! file.isValid())
        return invalid (error);

    // tagFor (false) must not create anything: the version is settled before the file object is
    // changed, so a refused file is neither given a tag nor saved.
    if (! id3VersionToWrite (hasTag, tagFor (false), version, error))
        return false;

    // The result is dereferenced at once, so a tagFor callback has to return a tag when called
    // with true.
    setId3KeyTempo (*tagFor (true), tags);
    return saved (save (version), error);
}

// A new ID3v2 tag starts with the fields of the file's older tag (ID3v1, RIFF INFO): players
// read the ID3v2 tag first and would otherwise show none of them. The older tag stays as it is.
void startFrom (const TagLib::Tag* older, TagLib::ID3v2::Tag& tag)
{
    // Has to run before the key and tempo are set: once a frame is in the tag it is no longer
    // empty, and nothing would be copied.
    if (older != nullptr && ! older->isEmpty() && tag.isEmpty())
        tag.setProperties (older->properties());
}

bool writeMpeg (const std::string& path, const KeyTempoTags& tags, std::string& error)
{
    // The second argument skips the audio properties, which take time to read and are not needed
    // for tags. The other files here are opened the same way.
    TagLib::MPEG::File file (toNativePath (path).c_str(), false);
    // Taken right after opening and captured by value, so it describes the file on disk even after
    // tagFor has made a tag.
    const bool hadId3v2 = file.hasID3v2Tag();
    const auto tagFor = [&file, hadId3v2] (bool create)
    {
        if (create && ! hadId3v2 && file.hasID3v1Tag())
            startFrom (file.ID3v1Tag(), *file.ID3v2Tag (true));

        // Without create this may be null for a file that has no ID3v2 tag, which
        // id3VersionToWrite allows for.
        return file.ID3v2Tag (create);
    };
    // Only the ID3v2 tag is saved: an ID3v1 or APE tag stays as it is, and none is added.
    const auto save = [&file] (TagLib::ID3v2::Version version)
    { return file.save (TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, version, TagLib::File::DoNotDuplicate); };
    return writeId3 (file, file.hasID3v2Tag(), tagFor, save, tags, error);
}

bool writeWavId3 (const std::string& path, const KeyTempoTags& tags, std::string& error)
{
    TagLib::RIFF::WAV::File file (toNativePath (path).c_str(), false);
    const bool hadId3v2 = file.hasID3v2Tag();
    const auto tagFor = [&file, hadId3v2] (bool create)
    {
        if (create && ! hadId3v2 && file.hasInfoTag())
            startFrom (file.InfoTag(), *file.ID3v2Tag());

        // A WAV file object has an ID3v2 tag object even when the file has no such chunk, so
        // nothing needs creating, and hadId3v2 alone tells the two cases apart.
        return file.ID3v2Tag();
    };
    // The RIFF INFO chunk, if any, is not rewritten.
    const auto save = [&file] (TagLib::ID3v2::Version version)
    { return file.save (TagLib::RIFF::WAV::File::ID3v2, TagLib::File::StripNone, version); };
    return writeId3 (file, hadId3v2, tagFor, save, tags, error);
}

// The library names the chunk "ID3 " whatever it was, and some readers look for "id3 " only.
bool writeWav (const std::string& path, const KeyTempoTags& tags, std::string& error)
{
    // Has to be read before the write, because saving replaces the chunk's name.
    const auto chunkName = id3ChunkName (path);

    if (! writeWavId3 (path, tags, error))
        return false;

    // With an empty name there is nothing to restore and the write is complete. Otherwise the new
    // tags are already in the file when the renaming starts, so a failure here does not mean that
    // the file is unchanged.
    return chunkName.empty() || renameId3Chunk (path, chunkName, error);
}

bool writeAiff (const std::string& path, const KeyTempoTags& tags, std::string& error)
{
    TagLib::RIFF::AIFF::File file (toNativePath (path).c_str(), false);
    // The flag is ignored: an AIFF file's tag is its ID3v2 tag and its object exists from the
    // start. There is no older tag type to copy from either.
    const auto tagFor = [&file] (bool)
    { return file.tag(); };
    const auto save = [&file] (TagLib::ID3v2::Version version)
    { return file.save (version); };
    return writeId3 (file, file.hasID3v2Tag(), tagFor, save, tags, error);
}

//==============================================================================
// Vorbis comments: FLAC, Ogg Vorbis, Opus.

std::string xiphText (const TagLib::Ogg::XiphComment* comment, const char* field)
{
    if (comment == nullptr)
        return {};

    const auto& fields = comment->fieldListMap();
    // The library keeps field names in upper case, so a file that spells the field "initialkey" is
    // found too, provided that the name passed in is upper case.
    const auto found = fields.find (field);
    // If a field is repeated, its first value is the one reported.
    return found == fields.end() || found->second.isEmpty() ? std::string() : fromTagString (found->second.front());
}

KeyTempoTags xiphKeyTempo (const TagLib::Ogg::XiphComment* comment)
{
    return { xiphText (comment, "INITIALKEY"), xiphText (comment, "BPM") };
}

void setXiphKeyTempo (TagLib::Ogg::XiphComment& comment, const KeyTempoTags& tags)
{
    // The last argument replaces all present values of the field. Without it the new key would be
    // added after the old one, and xiphText would go on returning the old.
    if (! tags.key.empty())
        comment.addField ("INITIALKEY", toTagString (tags.key), true);

    if (! tags.tempo.empty())
        comment.addField ("BPM", toTagString (tags.tempo), true);
}

// The library re-renders an ID3v2 tag on a FLAC file as ID3v2.4 whatever it was.
bool keepsId3Version (TagLib::FLAC::File& file, std::string& error)
{
    // Passes a file with no ID3v2 tag or with an ID3v2.4 one. With ID3v2.3 the error reads "its
    // extra ID3v2.3 tag would change version".
    if (! file.hasID3v2Tag() || file.ID3v2Tag()->header()->majorVersion() == 4)
        return true;

    error = "its extra ID3v2." + std::to_string (file.ID3v2Tag()->header()->majorVersion()) + " tag would change version";
    return false;
}

bool writeFlac (const std::string& path, const KeyTempoTags& tags, std::string& error)
{
    TagLib::FLAC::File file (toNativePath (path).c_str(), false);

    if (! file.isValid())
        return invalid (error);

    if (! keepsId3Version (file, error))
        return false;

    // The version check above comes before this line, since asking for the comment with true
    // creates one where the file has none.
    setXiphKeyTempo (*file.xiphComment (true), tags);
    return saved (file.save(), error);
}

// Works for Vorbis and Opus files alike, as both offer tag and save with the same meaning. The
// caller has already checked that the file is valid.
template <typename OggFile>
bool writeOggFile (OggFile& file, const KeyTempoTags& tags, std::string& error)
{
    if (file.tag() == nullptr)
        return invalid (error);

    setXiphKeyTempo (*file.tag(), tags);
    return saved (file.save(), error);
}

// Tries Vorbis, then Opus, then the separate comment writer. Each attempt has its own scope, so
// one file object is closed before the next opens the same path.
bool writeOgg (const std::string& path, const KeyTempoTags& tags, std::string& error)
{
    {
        TagLib::Ogg::Vorbis::File vorbis (toNativePath (path).c_str(), false);

        if (vorbis.isValid())
            return writeOggFile (vorbis, tags, error);
    }

    {
        TagLib::Ogg::Opus::File opus (toNativePath (path).c_str(), false);

        if (opus.isValid())
            return writeOggFile (opus, tags, error);
    }

    return writeOggComments (path, tags, error);
}

//==============================================================================
// MP4 / M4A.

KeyTempoTags mp4KeyTempo (const TagLib::MP4::Tag* tag)
{
    KeyTempoTags tags;

    if (tag == nullptr)
        return tags;

    // An item of another kind can have an empty string list, so the list is checked before its
    // front is taken.
    if (tag->contains (mp4KeyItem) && ! tag->item (mp4KeyItem).toStringList().isEmpty())
        tags.key = fromTagString (tag->item (mp4KeyItem).toStringList().front());

    // The item is an integer, so the text has no fraction: 128 reads as "128". A stored 0 reads as
    // "0" and not as an absent tempo.
    if (tag->contains ("tmpo"))
        tags.tempo = std::to_string (tag->item ("tmpo").toInt());

    return tags;
}

bool writeMp4 (const std::string& path, const KeyTempoTags& tags, std::string& error)
{
    TagLib::MP4::File file (toNativePath (path).c_str(), false);

    if (! file.isValid() || file.tag() == nullptr)
        return invalid (error);

    if (! tags.key.empty())
        file.tag()->setItem (mp4KeyItem, TagLib::MP4::Item (TagLib::StringList (toTagString (tags.key))));

    if (! tags.tempo.empty())
        file.tag()->setItem ("tmpo", TagLib::MP4::Item (std::stoi (tags.tempo)));

    return saved (file.save(), error);
}

//==============================================================================

TagReadResult readable (const KeyTempoTags& tags)
{
    TagReadResult result;
    result.readable = true;
    result.tags = tags;
    return result;
}

// Leaves readable at its default of false and the tags empty.
TagReadResult unreadable (const std::string& reason)
{
    TagReadResult result;
    result.error = reason;
    return result;
}

// Goes through the formats in the same order as writeOgg, so a value that was written is read back
// from the same place.
TagReadResult readOgg (const std::string& path)
{
    {
        TagLib::Ogg::Vorbis::File vorbis (toNativePath (path).c_str(), false);

        if (vorbis.isValid())
            return readable (xiphKeyTempo (vorbis.tag()));
    }

    {
        TagLib::Ogg::Opus::File opus (toNativePath (path).c_str(), false);

        if (opus.isValid())
            return readable (xiphKeyTempo (opus.tag()));
    }

    // An Ogg file with more streams than one, which the tag library does not open.
    const auto comments = readOggComments (path);
    return comments.readable ? readable (keyTempoOf (comments)) : unreadable ("the tag library cannot read this file");
}

template <typename File, typename Extract>
TagReadResult readWith (const std::string& path, Extract extract)
{
    // The extractor sees only a file that opened as valid. What it returns are plain strings, so
    // nothing refers to the file once it closes here.
    File file (toNativePath (path).c_str(), false);
    return file.isValid() ? readable (extract (file)) : unreadable ("the tag library cannot read this file");
}
// Makes the checks of writeId3 without its writing part. The version that would be used is thrown
// away, and an error left empty means that both checks passed.
template <typename File, typename HasTag, typename TagOf>
std::string id3VersionRefusal (const std::string& path, HasTag hasTag, TagOf tagOf)
{
    File file (toNativePath (path).c_str(), false);
    TagLib::ID3v2::Version version;
    std::string error;

    if (! file.isValid())
        invalid (error);
    else
        id3VersionToWrite (hasTag (file), hasTag (file) ? tagOf (file) : nullptr, version, error);

    return error;
}
// The comments of an Ogg file the library does not open, named as the library names them.
std::string otherOggFields (const std::string& path)
{
    const auto comments = readOggComments (path);

    if (! comments.readable)
        return {};

    // This first line tells a readable file with no other fields from an unreadable one, which
    // gives an empty text. otherTagFields starts its text in the same way.
    std::string text = "readable\n";

    for (const auto& entry : comments.entries)
    {
        const auto equals = entry.find ('=');
        auto name = entry.substr (0, equals);
        std::transform (name.begin(), name.end(), name.begin(), [] (unsigned char c)
                        { return (char) std::toupper (c); });

        // An entry without an equals sign is left out. The part from the sign onwards is added
        // unchanged, so "Title=Song" becomes "TITLE=Song".
        if (equals != std::string::npos && name != "INITIALKEY" && name != "BPM")
            text += name + entry.substr (equals) + "\n";
    }

    return text;
}
} // namespace

TagContainer tagContainerFor (const std::string& path)
{
    // The names below are compared exactly, so this relies on an extension in lower case and
    // without its dot.
    const auto extension = lowerExtensionOf (path);

    if (extension == "mp3")
        return TagContainer::mpeg;
    if (extension == "wav")
        return TagContainer::wav;
    if (extension == "aif" || extension == "aiff" || extension == "aifc")
        return TagContainer::aiff;
    if (extension == "flac")
        return TagContainer::flac;
    if (extension == "ogg" || extension == "oga" || extension == "opus")
        return TagContainer::ogg;
    if (extension == "m4a" || extension == "mp4" || extension == "m4b")
        return TagContainer::mp4;

    return TagContainer::none;
}

const char* keyFieldName (TagContainer container)
{
    // There is no default label, so a compiler can warn when a new container has no name here. The
    // names must match those used by the readers and writers above.
    switch (container)
    {
        case TagContainer::mpeg:
        case TagContainer::wav:
        case TagContainer::aiff:
            return "TKEY";
        case TagContainer::flac:
        case TagContainer::ogg:
            return "INITIALKEY";
        case TagContainer::mp4:
            return mp4KeyItem;
        case TagContainer::none:
            break;
    }

    return "";
}

const char* tempoFieldName (TagContainer container)
{
    switch (container)
    {
        case TagContainer::mpeg:
        case TagContainer::wav:
        case TagContainer::aiff:
            return "TBPM";
        case TagContainer::flac:
        case TagContainer::ogg:
            return "BPM";
        case TagContainer::mp4:
            return "tmpo";
        case TagContainer::none:
            break;
    }

    return "";
}

TagReadResult readKeyTempoTags (const std::string& path)
{
    silenceTagLib();

    switch (tagContainerFor (path))
    {
        case TagContainer::mpeg:
            return readWith<TagLib::MPEG::File> (path, [] (TagLib::MPEG::File& f)
                                                 { return id3KeyTempo (f.hasID3v2Tag() ? f.ID3v2Tag() : nullptr); });
        case TagContainer::wav:
            return readWith<TagLib::RIFF::WAV::File> (path, [] (TagLib::RIFF::WAV::File& f)
                                                      { return id3KeyTempo (f.hasID3v2Tag() ? f.ID3v2Tag() : nullptr); });
        case TagContainer::aiff:
            return readWith<TagLib::RIFF::AIFF::File> (path, [] (TagLib::RIFF::AIFF::File& f)
                                                       { return id3KeyTempo (f.hasID3v2Tag() ? f.tag() : nullptr); });
        // Only the Vorbis comment is consulted: a key that stands solely in a FLAC file's extra
        // ID3v2 tag is not reported, just as writeFlac does not set it there.
        case TagContainer::flac:
            return readWith<TagLib::FLAC::File> (path, [] (TagLib::FLAC::File& f)
                                                 { return xiphKeyTempo (f.hasXiphComment() ? f.xiphComment() : nullptr); });
        case TagContainer::ogg:
            return readOgg (path);
        case TagContainer::mp4:
            return readWith<TagLib::MP4::File> (path, [] (TagLib::MP4::File& f)
                                                { return mp4KeyTempo (f.tag()); });
        case TagContainer::none:
            break;
    }

    return unreadable ("tags of this file type are not supported");
}

std::string otherTagFields (const std::string& path)
{
    silenceTagLib();
    const TagLib::FileRef file (toNativePath (path).c_str(), false);

    if (file.isNull())
        return tagContainerFor (path) == TagContainer::ogg ? otherOggFields (path) : std::string();

    // The library names the key and tempo fields of every container alike.
    std::string text = "readable\n";

    // The property map is sorted by name, so the order in which a file stores its fields does not
    // show in the text. A field with two values gives two lines.
    for (const auto& field : file.file()->properties())
        if (field.first != "INITIALKEY" && field.first != "BPM")
            for (const auto& value : field.second)
                text += fromTagString (field.first) + "=" + fromTagString (value) + "\n";

    return text;
}

std::string whyTagsCannotBeWritten (const std::string& path)
{
    silenceTagLib();
    std::string error;

    switch (tagContainerFor (path))
    {
        case TagContainer::mpeg:
            return id3VersionRefusal<TagLib::MPEG::File> (
                path, [] (TagLib::MPEG::File& f)
                { return f.hasID3v2Tag(); },
                [] (TagLib::MPEG::File& f)
                { return f.ID3v2Tag(); });
        case TagContainer::wav:
            return id3VersionRefusal<TagLib::RIFF::WAV::File> (
                path, [] (TagLib::RIFF::WAV::File& f)
                { return f.hasID3v2Tag(); },
                [] (TagLib::RIFF::WAV::File& f)
                { return f.ID3v2Tag(); });
        case TagContainer::aiff:
            return id3VersionRefusal<TagLib::RIFF::AIFF::File> (
                path, [] (TagLib::RIFF::AIFF::File& f)
                { return f.hasID3v2Tag(); },
                [] (TagLib::RIFF::AIFF::File& f)
                { return f.tag(); });
        case TagContainer::flac:
        {
            // Both checks report through error, which stays empty when the file passes, so their
            // results are dropped.
            TagLib::FLAC::File file (toNativePath (path).c_str(), false);
            (void) (file.isValid() ? keepsId3Version (file, error) : invalid (error));
            return error;
        }
        // These containers have no tag version to keep, so it is enough that the file can be read;
        // the reader's error is empty in that case.
        case TagContainer::ogg:
        case TagContainer::mp4:
            return readKeyTempoTags (path).error;
        case TagContainer::none:
            break;
    }

    return "tags of this file type are not supported";
}

bool writeKeyTempoTags (const std::string& path, const KeyTempoTags& tags, std::string& error)
{
    silenceTagLib();

    // Asking for nothing is an error and not a quiet success. It also means that each writer below
    // has at least one field to set before it saves.
    if (tags.key.empty() && tags.tempo.empty())
    {
        error = "no key or tempo to write";
        return false;
    }

    switch (tagContainerFor (path))
    {
        case TagContainer::mpeg:
            return writeMpeg (path, tags, error);
        case TagContainer::wav:
            return writeWav (path, tags, error);
        case TagContainer::aiff:
            return writeAiff (path, tags, error);
        case TagContainer::flac:
            return writeFlac (path, tags, error);
        case TagContainer::ogg:
            return writeOgg (path, tags, error);
        case TagContainer::mp4:
            return writeMp4 (path, tags, error);
        case TagContainer::none:
            break;
    }

    error = "tags of this file type are not supported";
    return false;
}
