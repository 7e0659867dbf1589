/*
 * Turns requests and worker messages into byte strings and reads them back from a pipe descriptor.
 * A request is a bare run of fields, while a message starts with one type byte that decides which
 * fields follow. Nothing in the stream names or delimits a field, so the encoder and its reader
 * must handle the same fields in the same order and with the same types. The encoders only build
 * strings, which writeAll can then send. After a failed read the position in the stream is
 * unknown, so reading cannot pick up at the next message.
 */
#include "analyzer/run/WorkerProtocol.h"

#include <cerrno>
#include <cstring>
#include <type_traits>

#if defined(_WIN32)
    #include <io.h>
#else
    #include <unistd.h>
#endif

namespace workerprotocol
{
namespace
{
    static_assert (std::is_trivially_copyable_v<KeySnapshot>, "snapshots pass as bytes");

    // A path longer than this is no path a file system takes: the request is refused as damaged.
    constexpr std::uint32_t longestText = 1u << 20;

    // Copies the object's bytes as they lie in memory. That works only for types without pointers
    // or owned storage, which is why strings go through appendText.
    template <typename Value>
    void append (std::string& bytes, const Value& value)
    {
        static_assert (std::is_trivially_copyable_v<Value>);
        bytes.append (reinterpret_cast<const char*> (&value), sizeof (Value));
    }

    // The length goes first as four bytes, with no terminator after the text: "abc" takes seven
    // bytes.
    void appendText (std::string& bytes, const std::string& text)
    {
        append (bytes, (std::uint32_t) text.size());
        bytes += text;
    }

    // A pipe may hand over fewer bytes than asked for, so this reads on until the whole count has
    // arrived.
    bool readAll (int descriptor, void* destination, size_t bytes)
    {
        auto* out = static_cast<char*> (destination);

        while (bytes > 0)
        {
#if defined(_WIN32)
            const auto got = ::_read (descriptor, out, (unsigned int) bytes);
#else
            const auto got = ::read (descriptor, out, bytes);
#endif
            if (got < 0 && errno == EINTR)
                continue;
            // Zero means the other end has closed the pipe. This fails even when part of the value
            // has already arrived.
            if (got <= 0)
                return false;

            out += got;
            bytes -= (size_t) got;
        }

        return true;
    }

    template <typename Value>
    bool readValue (int descriptor, Value& value)
    {
        static_assert (std::is_trivially_copyable_v<Value>);
        return readAll (descriptor, &value, sizeof (Value));
    }

    bool readText (int descriptor, std::string& text)
    {
        std::uint32_t size = 0;

        // The length is checked before the resize, so a damaged one cannot demand up to 4 GiB of
        // memory.
        if (! readValue (descriptor, size) || size > longestText)
            return false;

        text.resize (size);
        return size == 0 || readAll (descriptor, text.data(), size);
    }
} // namespace

std::string encodeRequest (const Request& request)
{
    std::string bytes;
    appendText (bytes, request.path);
    append (bytes, request.settings.source);
    append (bytes, request.settings.decoder);
    append (bytes, request.settings.profile);
    append (bytes, request.traceSteps);
    return bytes;
}

// Stops at the first field that fails, leaving the earlier ones already overwritten, so the
// request is usable only when this returns true.
bool readRequest (int descriptor, Request& request)
{
    return readText (descriptor, request.path)
           && readValue (descriptor, request.settings.source)
           && readValue (descriptor, request.settings.decoder)
           && readValue (descriptor, request.settings.profile)
           && readValue (descriptor, request.traceSteps);
}

std::string encodeProgress (float progress)
{
    std::string bytes (1, (char) MessageType::progress);
    append (bytes, progress);
    return bytes;
}

std::string encodeTraceStep (const TraceStep& step)
{
    std::string bytes (1, (char) MessageType::traceStep);
    append (bytes, step.snapshot);
    append (bytes, step.inputSamples);
    return bytes;
}

std::string encodeResult (const FileAnalysis& analysis)
{
    std::string bytes (1, (char) MessageType::result);
    append (bytes, analysis.outcome);
    append (bytes, analysis.durationSeconds);
    append (bytes, analysis.result);
    append (bytes, analysis.beat);
    appendText (bytes, analysis.error);
    return bytes;
}

// Fills only the fields of the type that arrived; the others keep what the caller's message held
// before.
bool readMessage (int descriptor, Message& message)
{
    char type = 0;

    if (! readValue (descriptor, type))
        return false;

    message.type = (MessageType) type;

    switch (message.type)
    {
        case MessageType::ready:
            return true;
        case MessageType::progress:
            return readValue (descriptor, message.progress);
        case MessageType::traceStep:
            return readValue (descriptor, message.step.snapshot) && readValue (descriptor, message.step.inputSamples);
        case MessageType::result:
            return readValue (descriptor, message.analysis.outcome)
                   && readValue (descriptor, message.analysis.durationSeconds)
                   && readValue (descriptor, message.analysis.result)
                   && readValue (descriptor, message.analysis.beat)
                   && readText (descriptor, message.analysis.error);
    }

    // Reached when the type byte matches no enumerator. The length of such a message is unknown,
    // so it cannot be skipped.
    return false;
}

bool writeAll (int descriptor, const std::string& bytes)
{
    const char* data = bytes.data();
    size_t left = bytes.size();

    while (left > 0)
    {
#if defined(_WIN32)
        const auto done = ::_write (descriptor, data, (unsigned int) left);
#else
        const auto done = ::write (descriptor, data, left);
#endif
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;

        // A write may take only part of the bytes, so the next one starts where it stopped.
        data += done;
        left -= (size_t) done;
    }

    return true;
}
} // namespace workerprotocol
