/*
 * Finds the memory a prepared engine takes by building one and comparing heap use before and
 * after, and tests whether a block can be had by asking for it.
 */
#include "analyzer/decode/MemoryReserve.h"

#include "analyzer/decode/DecoderBackend.h"
#include "engine/KeyEngine.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#if defined(__GLIBC__)
    #include <malloc.h>
#endif

namespace
{
std::size_t bytesInUse() noexcept
{
#if defined(__GLIBC__)
    const auto info = mallinfo2();
    // uordblks leaves out blocks served by mmap, so hblkhd is added to count the large ones.
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

// At the highest rate a file may have, which needs the most.
std::size_t measureEngine()
{
    const auto before = bytesInUse();
    auto engine = std::make_unique<KeyEngine>();
    engine->prepare (streamLimits::highestSampleRate);
    const auto after = bytesInUse();
    // A fall between the two readings gives 0 instead of wrapping round in unsigned arithmetic.
    return after > before ? after - before : 0;
}
} // namespace

std::size_t engineFootprintBytes()
{
    static std::once_flag once;
    static std::size_t bytes = 0;
    std::call_once (once, []
                    { bytes = measureEngine(); });
    return bytes;
}

bool memoryIsAvailable (std::size_t bytes) noexcept
{
    void* block = std::malloc (bytes);
    std::free (block);
    return block != nullptr;
}
