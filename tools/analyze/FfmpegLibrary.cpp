/*
 * Fills one process-wide table of FFmpeg function pointers and returns its address, or nullptr
 * when the table cannot be completed. On Windows the pointers come straight from the linked
 * symbols; elsewhere they are looked up in the shared libraries. Both branches expand the same
 * function list from the header, so an entry added there is filled in here too.
 */
#include "FfmpegLibrary.h"

#if defined(_WIN32)

// The Windows build links FFmpeg statically: nothing to load.
const FfmpegLibrary* loadFfmpegLibrary() noexcept
{
    static const FfmpegLibrary library = []
    {
        FfmpegLibrary direct;
    #define VYR_FFMPEG_LINKED(library, name) direct.name = &::name;
        VYR_FFMPEG_FUNCTIONS (VYR_FFMPEG_LINKED)
    #undef VYR_FFMPEG_LINKED
        return direct;
    }();
    return &library;
}

#else

    #include <dlfcn.h>

namespace
{
    #define VYR_SONAME(library, major) "lib" #library ".so." AV_STRINGIFY (major)

// The versions the decoder was compiled against, so that the structures it reads match.
struct Handles
{
    // RTLD_NOW makes a library with unresolvable symbols fail here instead of at some later call.
    void* avutil = dlopen (VYR_SONAME (avutil, LIBAVUTIL_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    void* swresample = dlopen (VYR_SONAME (swresample, LIBSWRESAMPLE_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    void* avcodec = dlopen (VYR_SONAME (avcodec, LIBAVCODEC_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    void* avformat = dlopen (VYR_SONAME (avformat, LIBAVFORMAT_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
};

bool resolve (FfmpegLibrary& library)
{
    const Handles handles; // never closed: the functions stay in use until the process ends
    bool complete = true;

    // A null handle must not reach dlsym, because glibc would take it as RTLD_DEFAULT and search
    // the global scope.
    #define VYR_FFMPEG_RESOLVE(libraryName, name)                                                                                 \
        library.name = handles.libraryName != nullptr ? reinterpret_cast<decltype (&::name)> (dlsym (handles.libraryName, #name)) \
                                                      : nullptr;                                                                  \
        complete = complete && library.name != nullptr;
    VYR_FFMPEG_FUNCTIONS (VYR_FFMPEG_RESOLVE)
    #undef VYR_FFMPEG_RESOLVE

    return complete;
}
} // namespace

const FfmpegLibrary* loadFfmpegLibrary() noexcept
{
    static FfmpegLibrary library;
    // A failure is remembered as well: later calls return nullptr without trying again.
    static const bool loaded = resolve (library);
    return loaded ? &library : nullptr;
}

#endif
