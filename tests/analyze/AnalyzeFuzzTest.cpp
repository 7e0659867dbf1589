// Damaged files of every format through the analyser: seeded, so every run reads the same
// bytes, and small, so it stays a smoke test. Each file may be refused, none may crash the
// run or hang it.

#include "AnalyserRun.h"
#include "AudioFixtures.h"
#include "TagFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int mutantsPerFormat = 40;
constexpr double runSeconds = 300.0; // a whole folder, under a sanitizer too
constexpr double fileSeconds = 60.0;

using Bytes = std::string;

// One of a few kinds of damage, each as files meet it: flipped bits anywhere or in the
// headers, a size field set to an extreme, a cut, noise over a stretch, a stretch repeated
// elsewhere, bytes put in.
Bytes mutate (Bytes bytes, int kind, std::mt19937& random)
{
    const auto at = [&random] (size_t size)
    { return size == 0 ? size_t { 0 } : (size_t) std::uniform_int_distribution<size_t> (0, size - 1) (random); };
    const auto byte = [&random]
    { return (char) std::uniform_int_distribution<int> (0, 255) (random); };

    switch (kind)
    {
        case 0:
        case 1:
        {
            const size_t span = kind == 0 ? bytes.size() : std::min<size_t> (bytes.size(), 256);
            for (int n = 1 + (int) at (8); n > 0; --n)
                bytes[at (span)] ^= (char) (1 << at (8));
            break;
        }
        case 2:
        {
            static const uint32_t extremes[] = { 0u, 0xffffffffu, 0x7fffffffu, 0x80000000u, 1u };
            const auto value = extremes[at (std::size (extremes))];
            const size_t start = at (std::min<size_t> (bytes.size(), 512));
            for (size_t i = 0; i < 4 && start + i < bytes.size(); ++i)
                bytes[start + i] = (char) (value >> (8 * i));
            break;
        }
        case 3:
            bytes.resize (at (bytes.size()));
            break;
        case 4:
        {
            const size_t start = at (bytes.size());
            for (size_t i = start; i < std::min (bytes.size(), start + 1 + at (64)); ++i)
                bytes[i] = byte();
            break;
        }
        case 5:
        {
            const size_t from = at (bytes.size()), length = 1 + at (2048);
            bytes.insert (at (bytes.size()), bytes.substr (from, length));
            break;
        }
        default:
        {
            Bytes noise (1 + at (32), 0);
            for (auto& c : noise)
                c = byte();
            bytes.insert (at (bytes.size()), noise);
            break;
        }
    }
    return bytes;
}

// Ogg pages carry a checksum, and a page that fails it never reaches the decoder: after the
// damage every page gets a checksum that fits, so the decoders see what the damage did.
uint32_t oggChecksum (const unsigned char* data, size_t size)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= (uint32_t) data[i] << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

void fitOggChecksums (Bytes& bytes)
{
    auto* data = reinterpret_cast<unsigned char*> (bytes.data());
    for (size_t at = bytes.find ("OggS"); at != Bytes::npos && at + 27 <= bytes.size(); at = bytes.find ("OggS", at + 4))
    {
        const size_t segments = data[at + 26];
        if (at + 27 + segments > bytes.size())
            break;

        size_t length = 27 + segments;
        for (size_t i = 0; i < segments; ++i)
            length += data[at + 27 + i];
        if (at + length > bytes.size())
            break;

        std::fill (data + at + 22, data + at + 26, (unsigned char) 0);
        const auto crc = oggChecksum (data + at, length);
        for (int i = 0; i < 4; ++i)
            data[at + 22 + (size_t) i] = (unsigned char) (crc >> (8 * i));
    }
}

bool sanitizerReported (const std::string& err)
{
    return err.find ("Sanitizer") != std::string::npos || err.find ("runtime error:") != std::string::npos;
}

// A run that was killed by a signal, overran its time or met a sanitizer report.
bool failed (const ProgramRun& run)
{
    return run.status < 0 || sanitizerReported (run.err);
}

// The analyser over the whole folder; when that fails, over each file alone, to name the
// files that make it fail (empty when none does).
std::string filesThatFail (const juce::StringArray& options, const juce::File& folder)
{
    RunSettings whole;
    whole.timeoutSeconds = runSeconds;
    auto arguments = options;
    arguments.addArray ({ "--jobs", "2", folder.getFullPathName() });
    const auto run = runAnalyser (arguments, whole);

    if (! failed (run))
    {
        EXPECT_TRUE (run.status == 0 || run.status == 1) << options.joinIntoString (" ") << ": " << run.err;
        return {};
    }

    juce::StringArray culprits;
    RunSettings single;
    single.timeoutSeconds = fileSeconds;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
    {
        auto one = options;
        one.add (file.getFullPathName());
        const auto alone = runAnalyser (one, single);
        if (failed (alone))
            culprits.add (file.getFileName() + (alone.status < 0 ? " (signal or timeout)" : " (sanitizer report)") + "\n" + juce::String (alone.err).substring (0, 2000));
    }

    if (culprits.isEmpty())
        culprits.add ("the whole folder only (" + juce::String (run.status) + "): " + juce::String (run.err).substring (0, 2000));
    return culprits.joinIntoString ("\n").toStdString();
}
} // namespace

TEST (AnalyzeFuzz, DamagedFilesOfEveryFormatNeverCrashOrHang)
{
    FixtureFolder folder;
    const auto wav = folder.file ("source.wav");
    ASSERT_TRUE (writeAudioFile (wav, shortCadence (2.0), 22050.0, 2));

    const char* formats[] = { "wav", "aiff", "flac", "mp3", "ogg", "opus", "m4a" };
    for (size_t f = 0; f < std::size (formats); ++f)
    {
        const juce::String extension (formats[f]);
        SCOPED_TRACE (extension.toStdString());
        const auto fixture = folder.file ("fixture." + extension);
        ASSERT_TRUE (extension == "wav" ? wav.copyFileTo (fixture) : encodeFixture (wav, fixture));
        const auto original = bytesOf (fixture);

        const auto mutants = folder.file (extension);
        ASSERT_TRUE (mutants.createDirectory());
        std::mt19937 random ((unsigned) (1000 + f));
        for (int i = 0; i < mutantsPerFormat; ++i)
        {
            auto damaged = mutate (original, i % 7, random);
            if (extension == "ogg" || extension == "opus")
                fitOggChecksums (damaged);
            ASSERT_TRUE (mutants.getChildFile (juce::String::formatted ("m%03d.", i) + extension).replaceWithData (damaged.data(), damaged.size()));
        }

        EXPECT_EQ (filesThatFail ({ "--json" }, mutants), "") << "--json";

        // The decoder the analyser does not choose for its own formats reads them too.
        if (extension == "wav" || extension == "aiff" || extension == "flac")
        {
            EXPECT_EQ (filesThatFail ({ "--json", "--decoder", "ffmpeg" }, mutants), "") << "--decoder ffmpeg";
        }

        const auto copies = folder.file (extension + "-tagged");
        ASSERT_TRUE (mutants.copyDirectoryTo (copies));
        EXPECT_EQ (filesThatFail ({ "--write-tags" }, copies), "") << "--write-tags";
    }
}
