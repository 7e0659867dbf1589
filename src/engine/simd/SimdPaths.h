#pragma once

// The engine's AVX2 paths and their plain twins. Every AVX2 function has a plain twin that
// gives the same bits (neither uses fused multiply-add), and one choice, made once when the
// program loads, decides which of them run. AVX2 is used where the CPU has it, unless the
// build turned the paths off (VYR_SIMD=OFF) or the environment says VYR_SIMD=off, which
// lets a test run, and compare, the plain twins on any machine. Only the x86-64 Linux GCC
// build has the AVX2 paths: elsewhere (Windows, whose stack may not hold 32-byte registers
// safely, sanitiser builds, other compilers) everything is plain.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__) && ! defined(VYR_SIMD_OFF)
    #define VYR_SIMD_AVX2 1
#else
    #define VYR_SIMD_AVX2 0
#endif

#if VYR_SIMD_AVX2
    #include <immintrin.h>
    // Marks a function written for AVX2; a plain twin beside it gives the same bits.
    #define VYR_AVX2 __attribute__ ((target ("avx2")))
    // Marks a loop body that simd::twins compiles twice, once into each path.
    #define VYR_TWIN_BODY __attribute__ ((always_inline))
#else
    #define VYR_TWIN_BODY
#endif

namespace simd
{
#if VYR_SIMD_AVX2
// Found once when the program loads, so the audio thread never initialises anything.
extern const bool useAvx2;

template <typename Body>
VYR_AVX2 auto runWithAvx2 (const Body& body) noexcept
{
    return body();
}
#else
constexpr bool useAvx2 = false;
#endif

// Runs a loop the compiler vectorises by itself, compiled for AVX2 when chosen and plain
// otherwise: body is a lambda marked VYR_TWIN_BODY, so each path gets a copy of its own.
template <typename Body>
auto twins (const Body& body) noexcept
{
#if VYR_SIMD_AVX2
    if (useAvx2)
        return runWithAvx2 (body);
#endif
    return body();
}

// The path in use, "avx2" or "plain", for benchmarks' headers and tests.
const char* pathName() noexcept;
} // namespace simd
