#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

// The FFmpeg functions the decoder calls, as (library, function) pairs.
#define VYR_FFMPEG_FUNCTIONS(X)                \
    X (avutil, av_strerror)                    \
    X (avutil, av_log_set_level)               \
    X (avutil, av_malloc)                      \
    X (avutil, av_free)                        \
    X (avutil, av_freep)                       \
    X (avutil, av_frame_alloc)                 \
    X (avutil, av_frame_free)                  \
    X (avutil, av_frame_unref)                 \
    X (avutil, av_rescale_q)                   \
    X (avutil, av_rescale_rnd)                 \
    X (avutil, av_strdup)                      \
    X (avutil, av_channel_layout_copy)         \
    X (avutil, av_channel_layout_compare)      \
    X (avutil, av_channel_layout_uninit)       \
    X (swresample, swr_alloc_set_opts2)        \
    X (swresample, swr_init)                   \
    X (swresample, swr_convert)                \
    X (swresample, swr_free)                   \
    X (swresample, swr_get_delay)              \
    X (avcodec, av_packet_alloc)               \
    X (avcodec, av_packet_free)                \
    X (avcodec, av_packet_unref)               \
    X (avcodec, avcodec_alloc_context3)        \
    X (avcodec, avcodec_parameters_to_context) \
    X (avcodec, avcodec_open2)                 \
    X (avcodec, avcodec_send_packet)           \
    X (avcodec, avcodec_receive_frame)         \
    X (avcodec, avcodec_free_context)          \
    X (avformat, avio_alloc_context)           \
    X (avformat, avio_context_free)            \
    X (avformat, avformat_alloc_context)       \
    X (avformat, av_probe_input_buffer2)       \
    X (avformat, avformat_open_input)          \
    X (avformat, avformat_find_stream_info)    \
    X (avformat, av_find_best_stream)          \
    X (avformat, av_read_frame)                \
    X (avformat, avformat_close_input)

// FFmpeg's entry points, loaded on first use rather than linked: most runs read WAV, AIFF
// or FLAC through JUCE, and loading FFmpeg's libraries with everything they link costs
// about 45 ms of every start.
struct FfmpegLibrary
{
#define VYR_FFMPEG_POINTER(library, name) decltype (&::name) name = nullptr;
    VYR_FFMPEG_FUNCTIONS (VYR_FFMPEG_POINTER)
#undef VYR_FFMPEG_POINTER
};

// Loads the libraries once (thread-safe); nullptr when they or one of the functions are
// missing on this system.
const FfmpegLibrary* loadFfmpegLibrary() noexcept;

// True when the libraries could not be loaded for want of room to map them (an address-space
// limit), rather than for being missing.
bool ffmpegLoadFailedForMemory() noexcept;
