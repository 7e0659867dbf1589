/*
 * Fills one table of FFmpeg function pointers on first use and hands out the same table
 * afterwards. Windows takes the addresses of linked functions; elsewhere each library is opened
 * and its functions are looked up by name. There the table is given out only when every pointer
 * was found, and the first loading error is kept for ffmpegLoadFailedForMemory.
 */
#include "analyzer/decode/FfmpegLibrary.h"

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

bool ffmpegLoadFailedForMemory() noexcept
{
    return false;
}

#else

    #include <dlfcn.h>
    #include <string>

namespace
{
    #define VYR_SONAME(library, major) "lib" #library ".so." AV_STRINGIFY (major)

std::string& loadFailure()
{
    static std::string text;
    return text;
}

void* openLibrary (const char* name)
{
    // RTLD_NOW makes an unresolved symbol fail here rather than at a later call.
    void* handle = dlopen (name, RTLD_NOW | RTLD_LOCAL);

    // Only the first error is kept, as later ones may merely follow from it.
    if (handle == nullptr && loadFailure().empty())
        if (const char* reason = dlerror())
            loadFailure() = reason;

    return handle;
}

// The versions the decoder was compiled against, so that the structures it reads match.
struct Handles
{
    // Members initialise in declaration order, so avutil, which the others depend on, comes first.
    void* avutil = openLibrary (VYR_SONAME (avutil, LIBAVUTIL_VERSION_MAJOR));
    void* swresample = openLibrary (VYR_SONAME (swresample, LIBSWRESAMPLE_VERSION_MAJOR));
    void* avcodec = openLibrary (VYR_SONAME (avcodec, LIBAVCODEC_VERSION_MAJOR));
    void* avformat = openLibrary (VYR_SONAME (avformat, LIBAVFORMAT_VERSION_MAJOR));
};

bool resolve (FfmpegLibrary& library)
{
    const Handles handles; // never closed: the functions stay in use until the process ends
    bool complete = true;

    // A missing library gives null pointers, and one null makes complete false for good.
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
    // Runs once, while other threads wait; a failure is remembered and not retried.
    static const bool loaded = resolve (library);
    return loaded ? &library : nullptr;
}

bool ffmpegLoadFailedForMemory() noexcept
{
    // Calling the loader first makes sure loadFailure is filled. A missing function leaves that
    // text empty, so the answer is then false.
    return loadFfmpegLibrary() == nullptr && loadFailure().find ("map") != std::string::npos;
}

#endif
