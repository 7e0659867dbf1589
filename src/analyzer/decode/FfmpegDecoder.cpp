#include "analyzer/decode/FfmpegDecoder.h"

#include "analyzer/platform/FileDescriptors.h"
#include "analyzer/platform/OpenedFile.h"

#include "analyzer/decode/FfmpegFormats.h"
#include "analyzer/decode/FfmpegLibrary.h"
#include "analyzer/decode/MemoryReserve.h"

#include <cerrno>
#include <cstring>
#include <mutex>

namespace
{
// Only called once loadFfmpegLibrary() has succeeded, which opening a file checks first.
const FfmpegLibrary& ffmpeg() noexcept
{
    return *loadFfmpegLibrary();
}

constexpr int ioBufferBytes = 64 * 1024;
constexpr int mostBadPackets = 100000; // a stream of nothing but damage is refused, not looped on

std::string errorText (int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ffmpeg().av_strerror (code, text, sizeof (text));
    return text;
}

void silenceLibraryLog()
{
    static std::once_flag once;
    std::call_once (once, []
                    { ffmpeg().av_log_set_level (AV_LOG_QUIET); });
}

struct Io
{
    int descriptor = -1;
    std::int64_t size = 0;
    std::int64_t position = 0;
};

int readPacket (void* opaque, std::uint8_t* buffer, int bytes)
{
    auto& io = *static_cast<Io*> (opaque);

    const auto got = readAt (io.descriptor, buffer, (size_t) bytes, io.position);

    if (got < 0)
        return AVERROR (errno);

    if (got == 0)
        return AVERROR_EOF;

    io.position += got;
    return (int) got;
}

std::int64_t seekTo (void* opaque, std::int64_t offset, int whence)
{
    auto& io = *static_cast<Io*> (opaque);
    whence &= ~AVSEEK_FORCE;

    if (whence == AVSEEK_SIZE)
        return io.size;

    const std::int64_t base = whence == SEEK_CUR ? io.position : (whence == SEEK_END ? io.size : 0);

    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
        return AVERROR (EINVAL);

    if (base + offset < 0)
        return AVERROR (EINVAL);

    io.position = base + offset;
    return io.position;
}

// FFmpeg refuses to allocate more than a limit of its own, which a damaged header can ask
// for (a sample table or packet of gigabytes): when what the analysis itself needs is there,
// the file is damaged, and otherwise memory really is short.
std::string memoryRefusal()
{
    return memoryIsAvailable (2 * engineFootprintBytes()) ? "cannot be decoded (damaged: it asks for more memory than any audio file needs)" : notEnoughMemory;
}

// A file is decoded from its own bytes only: whatever a container names inside it (another
// file, an address, a pipe) is never opened.
int refuseNestedOpen (AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR (EPERM);
}

bool sameShape (const AVFrame& frame, const AVChannelLayout& layout, int sampleRate, int format)
{
    return frame.sample_rate == sampleRate && frame.format == format && ffmpeg().av_channel_layout_compare (&frame.ch_layout, &layout) == 0;
}
} // namespace

struct FfmpegDecoder::State
{
    ~State()
    {
        if (loadFfmpegLibrary() == nullptr)
            return; // nothing was allocated

        ffmpeg().avcodec_free_context (&codec);
        ffmpeg().avformat_close_input (&format);

        if (ioContext != nullptr)
            ffmpeg().av_freep (&ioContext->buffer);

        ffmpeg().avio_context_free (&ioContext);
        ffmpeg().swr_free (&resampler);
        ffmpeg().av_frame_free (&frame);
        ffmpeg().av_packet_free (&packet);
        ffmpeg().av_channel_layout_uninit (&layout);
        ffmpeg().av_channel_layout_uninit (&resamplerLayout);
    }

    Io io;
    AVIOContext* ioContext = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int streamIndex = -1;

    // The stream's shape at its start, which every later frame is converted to: a chained
    // Ogg or joined MP3s may change channels or rate midway.
    AVChannelLayout layout {};
    int channels = 0;
    int sampleRate = 0;

    // What the resampler converts from.
    AVChannelLayout resamplerLayout {};
    int resamplerFormat = -1;
    int resamplerRate = 0;
    bool flushed = false;
    bool ended = false;
    int badPackets = 0;

    std::int64_t statedFrames = -1; // the header's exact length, when it states one
    std::int64_t estimatedFrames = 0;
    std::int64_t decodedFrames = 0;

    juce::AudioBuffer<float> pending;
    int pendingStart = 0;
    int pendingFrames = 0;

    // Decodes until one frame of audio is pending; false at the end of the audio or on a
    // failure, which leaves a reason in error.
    bool decodeMore (std::string& error);
    bool feedPacket (std::string& error);
    bool takeFrame (std::string& error);
    bool convertFrame (std::string& error);
    bool prepareResampler (std::string& error);
    bool checkComplete (std::string& error) const;

    // The steps of opening a file, in order.
    bool allocate (const OpenedFile& file, std::string& error);
    OpenResult findContainer (const std::string& nameHint, std::string& error, std::string& refusedContainer);
    OpenResult openDecoder (std::string& error);
    bool takeStreamShape (std::string& error);
    void estimateLength();
};

bool FfmpegDecoder::State::decodeMore (std::string& error)
{
    while (! ended)
    {
        const int code = ffmpeg().avcodec_receive_frame (codec, frame);

        if (code == 0)
            return takeFrame (error);

        if (code == AVERROR_EOF)
            ended = true;
        else if (code == AVERROR (EAGAIN))
        {
            if (! feedPacket (error))
                return false;
        }
        else if (++badPackets > mostBadPackets)
        {
            error = "cannot be decoded (too many damaged frames)";
            return false;
        }
        // Otherwise a damaged frame: the decoder resynchronises on the next one.
    }

    return false;
}

bool FfmpegDecoder::State::feedPacket (std::string& error)
{
    for (;;)
    {
        const int code = flushed ? AVERROR_EOF : ffmpeg().av_read_frame (format, packet);

        if (code == AVERROR (ENOMEM))
        {
            error = memoryRefusal();
            return false;
        }

        if (code == AVERROR (EIO))
        {
            error = "read error (" + errorText (code) + ")";
            return false;
        }

        if (code < 0)
        {
            // The end of the data, or data that no longer parses: decode what is held.
            flushed = true;
            ffmpeg().avcodec_send_packet (codec, nullptr);
            return true;
        }

        const bool ours = packet->stream_index == streamIndex;
        const int sent = ours ? ffmpeg().avcodec_send_packet (codec, packet) : 0;
        ffmpeg().av_packet_unref (packet);

        if (sent < 0 && sent != AVERROR (EAGAIN))
            ++badPackets;

        if (ours)
            return true;
    }
}

bool FfmpegDecoder::State::takeFrame (std::string& error)
{
    const bool converted = frame->nb_samples <= 0 || convertFrame (error);
    ffmpeg().av_frame_unref (frame);
    return converted;
}

bool FfmpegDecoder::State::convertFrame (std::string& error)
{
    const int frames = frame->nb_samples;
    pendingStart = 0;
    pendingFrames = 0;

    if (frame->format == AV_SAMPLE_FMT_FLTP && sameShape (*frame, layout, sampleRate, AV_SAMPLE_FMT_FLTP))
    {
        pending.setSize (channels, juce::jmax (frames, pending.getNumSamples()), false, false, true);

        for (int c = 0; c < channels; ++c)
            std::memcpy (pending.getWritePointer (c), frame->extended_data[c], (size_t) frames * sizeof (float));

        pendingFrames = frames;
        decodedFrames += frames;
        return true;
    }

    if (! prepareResampler (error))
        return false;

    // At a change of rate the output may hold more frames than the input.
    const auto room = ffmpeg().av_rescale_rnd (ffmpeg().swr_get_delay (resampler, frame->sample_rate) + frames, sampleRate, frame->sample_rate, AV_ROUND_UP);

    if (room > (std::int64_t) 1 << 24)
    {
        error = "cannot be decoded (a damaged frame)";
        return false;
    }

    pending.setSize (channels, juce::jmax ((int) room, pending.getNumSamples()), false, false, true);

    std::uint8_t* out[streamLimits::mostChannels] = {};
    for (int c = 0; c < channels; ++c)
        out[c] = reinterpret_cast<std::uint8_t*> (pending.getWritePointer (c));

    const int done = ffmpeg().swr_convert (resampler, out, (int) room, const_cast<const std::uint8_t**> (frame->extended_data), frames);

    if (done < 0)
    {
        error = "cannot be decoded (sample conversion failed)";
        return false;
    }

    pendingFrames = done;
    decodedFrames += done;
    return true;
}

// Converts whatever sample format, channel layout and rate a frame has to planar floats in
// the stream's first layout and rate: channels are mixed the way FFmpeg mixes them, a new
// rate is resampled.
bool FfmpegDecoder::State::prepareResampler (std::string& error)
{
    if (resampler != nullptr && sameShape (*frame, resamplerLayout, resamplerRate, resamplerFormat))
        return true;

    ffmpeg().swr_free (&resampler);
    ffmpeg().av_channel_layout_uninit (&resamplerLayout);
    resamplerFormat = -1;

    const int frameChannels = frame->ch_layout.nb_channels;

    if (frameChannels < 1 || frameChannels > streamLimits::mostChannels || frame->sample_rate < streamLimits::lowestSampleRate || frame->sample_rate > streamLimits::highestSampleRate)
    {
        error = "cannot be decoded (the stream changes to " + checkStreamShape (frame->sample_rate, frameChannels) + ")";
        return false;
    }

    if (ffmpeg().swr_alloc_set_opts2 (&resampler, &layout, AV_SAMPLE_FMT_FLTP, sampleRate, &frame->ch_layout, (AVSampleFormat) frame->format, frame->sample_rate, 0, nullptr) < 0
        || ffmpeg().swr_init (resampler) < 0
        || ffmpeg().av_channel_layout_copy (&resamplerLayout, &frame->ch_layout) < 0)
    {
        ffmpeg().swr_free (&resampler);
        const bool changed = frame->sample_rate != sampleRate || frameChannels != channels;
        error = changed ? "cannot be decoded (the stream changes from " + std::to_string (channels) + " to " + std::to_string (frameChannels)
                              + " channels or from " + std::to_string (sampleRate) + " to " + std::to_string (frame->sample_rate) + " Hz, in a way that cannot be mixed)"
                        : "cannot be decoded (unsupported sample format)";
        return false;
    }

    resamplerFormat = frame->format;
    resamplerRate = frame->sample_rate;
    return true;
}

bool FfmpegDecoder::State::checkComplete (std::string& error) const
{
    const double rate = (double) sampleRate;

    if (statedFrames > 0 && decodedFrames + allowedShortfall (rate) < statedFrames)
    {
        error = truncationMessage ((double) statedFrames / rate, "the audio ends at", (double) decodedFrames / rate);
        return false;
    }

    if (decodedFrames == 0)
    {
        error = badPackets > 0 ? "cannot be decoded (no frame of its audio is intact)" : "holds no audio";
        return false;
    }

    return true;
}

FfmpegDecoder::FfmpegDecoder()
    : state (std::make_unique<State>())
{
}

FfmpegDecoder::~FfmpegDecoder() = default;

// Custom reading from the opened file, through the allowed containers only.
bool FfmpegDecoder::State::allocate (const OpenedFile& file, std::string& error)
{
    io = { file.getDescriptor(), file.getSize(), 0 };

    auto* ioBuffer = static_cast<unsigned char*> (ffmpeg().av_malloc (ioBufferBytes));
    ioContext = ffmpeg().avio_alloc_context (ioBuffer, ioBufferBytes, 0, &io, readPacket, nullptr, seekTo);
    format = ffmpeg().avformat_alloc_context();
    packet = ffmpeg().av_packet_alloc();
    frame = ffmpeg().av_frame_alloc();

    if (ioBuffer == nullptr || ioContext == nullptr || format == nullptr || packet == nullptr || frame == nullptr)
    {
        if (ioContext == nullptr)
            ffmpeg().av_free (ioBuffer);
        error = "out of memory";
        return false;
    }

    format->pb = ioContext;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = refuseNestedOpen;
    format->format_whitelist = ffmpeg().av_strdup (readableFormatList());
    format->protocol_whitelist = ffmpeg().av_strdup ("none");

    if (format->format_whitelist == nullptr || format->protocol_whitelist == nullptr)
    {
        error = "out of memory";
        return false;
    }

    return true;
}

// Recognised first, so that a container off the list is refused by name before any of its
// own code runs.
OpenResult FfmpegDecoder::State::findContainer (const std::string& nameHint, std::string& error, std::string& refusedContainer)
{
    const AVInputFormat* container = nullptr;

    if (ffmpeg().av_probe_input_buffer2 (ioContext, &container, nameHint.c_str(), nullptr, 0, 0) < 0 || container == nullptr)
    {
        error = "no audio stream (not an audio file, or a format not known here)";
        return OpenResult::notRecognised;
    }

    if (! isReadableFormat (container->name))
    {
        refusedContainer = unreadableFormatReason (container->name);
        error = "no audio stream: " + refusedContainer;
        return OpenResult::notRecognised;
    }

    if (ffmpeg().avformat_open_input (&format, nameHint.c_str(), container, nullptr) < 0)
    {
        error = "no audio stream (not an audio file, or a format not known here)";
        return OpenResult::notRecognised;
    }

    if (const int code = ffmpeg().avformat_find_stream_info (format, nullptr); code < 0)
    {
        error = code == AVERROR (ENOMEM) ? memoryRefusal() : "cannot be decoded (" + errorText (code) + ")";
        return OpenResult::failed;
    }

    return OpenResult::opened;
}

OpenResult FfmpegDecoder::State::openDecoder (std::string& error)
{
    const AVCodec* decoder = nullptr;
    streamIndex = ffmpeg().av_find_best_stream (format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);

    if (streamIndex == AVERROR_STREAM_NOT_FOUND)
    {
        error = "no audio stream (not an audio file, or a format not known here)";
        return OpenResult::notRecognised;
    }

    if (streamIndex < 0 || decoder == nullptr)
    {
        error = "cannot be decoded (no decoder for its audio)";
        return OpenResult::failed;
    }

    for (unsigned int i = 0; i < format->nb_streams; ++i)
        if ((int) i != streamIndex)
            format->streams[i]->discard = AVDISCARD_ALL;

    const auto* stream = format->streams[streamIndex];
    codec = ffmpeg().avcodec_alloc_context3 (decoder);

    if (codec == nullptr || ffmpeg().avcodec_parameters_to_context (codec, stream->codecpar) < 0)
    {
        error = "cannot be decoded (unusable stream parameters)";
        return OpenResult::failed;
    }

    codec->thread_count = 1; // files, not frames, are decoded in parallel
    codec->pkt_timebase = stream->time_base;

    if (const int code = ffmpeg().avcodec_open2 (codec, decoder, nullptr); code < 0)
    {
        error = "cannot be decoded (" + errorText (code) + ")";
        return OpenResult::failed;
    }

    return OpenResult::opened;
}

// The shape every later frame is converted to.
bool FfmpegDecoder::State::takeStreamShape (std::string& error)
{
    error = checkStreamShape ((double) codec->sample_rate, codec->ch_layout.nb_channels);

    if (! error.empty())
        return false;

    if (ffmpeg().av_channel_layout_copy (&layout, &codec->ch_layout) < 0)
    {
        error = "out of memory";
        return false;
    }

    channels = layout.nb_channels;
    sampleRate = codec->sample_rate;
    return true;
}

// The header's length, exact when the stream states it, else the container's estimate.
void FfmpegDecoder::State::estimateLength()
{
    const auto* stream = format->streams[streamIndex];
    const AVRational frameBase { 1, sampleRate };

    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
    {
        const auto frames = ffmpeg().av_rescale_q (stream->duration, stream->time_base, frameBase);
        estimatedFrames = frames;

        if (format->duration_estimation_method == AVFMT_DURATION_FROM_STREAM)
            statedFrames = frames;
    }
    else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
    {
        estimatedFrames = ffmpeg().av_rescale_q (format->duration, AV_TIME_BASE_Q, frameBase);
    }
}

OpenResult FfmpegDecoder::open (const OpenedFile& file, const std::string& nameHint)
{
    if (loadFfmpegLibrary() == nullptr)
    {
        // Loading the libraries fails, too, when there is no room to map them.
        error = ffmpegLoadFailedForMemory() ? notEnoughMemory : "cannot be decoded (FFmpeg's libraries are missing)";
        return OpenResult::failed;
    }

    silenceLibraryLog();
    auto& s = *state;

    if (! s.allocate (file, error))
        return OpenResult::failed;

    if (const auto found = s.findContainer (nameHint, error, refusedContainer); found != OpenResult::opened)
        return found;

    if (const auto decoding = s.openDecoder (error); decoding != OpenResult::opened)
        return decoding;

    if (! s.takeStreamShape (error))
        return OpenResult::failed;

    s.estimateLength();
    return OpenResult::opened;
}

int FfmpegDecoder::readNext (juce::AudioBuffer<float>& buffer, int maxFrames)
{
    auto& s = *state;

    if (s.channels == 0 || ! error.empty())
        return -1;

    const int channels = s.channels;

    if (buffer.getNumChannels() != channels || buffer.getNumSamples() < maxFrames)
        buffer.setSize (channels, juce::jmax (maxFrames, buffer.getNumSamples()), false, false, true);

    int done = 0;

    while (done < maxFrames)
    {
        if (s.pendingFrames == 0 && ! s.decodeMore (error))
            break;

        const int frames = juce::jmin (maxFrames - done, s.pendingFrames);

        for (int c = 0; c < channels; ++c)
            buffer.copyFrom (c, done, s.pending, c, s.pendingStart, frames);

        s.pendingStart += frames;
        s.pendingFrames -= frames;
        done += frames;
    }

    if (! error.empty())
        return -1;

    // The audio ended: refuse it now if it was cut, before its last chunk is analysed.
    if (done < maxFrames && ! s.checkComplete (error))
        return -1;

    return done;
}

double FfmpegDecoder::getSampleRate() const noexcept
{
    return (double) state->sampleRate;
}

int FfmpegDecoder::getNumChannels() const noexcept
{
    return state->channels;
}

std::int64_t FfmpegDecoder::getExpectedFrames() const noexcept
{
    return state->estimatedFrames;
}
