#pragma once

// Marks a loop function to be compiled twice, plain and with AVX2, the better one chosen
// when the program loads. Neither variant uses fused multiply-add, so both give the same
// bits. Choosing at load time needs the ELF loader, so other platforms, sanitiser builds and
// other compilers get the plain version.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
    #define VYR_VECTOR_CLONES __attribute__ ((target_clones ("avx2", "default")))
    #define VYR_HAND_AVX2 1
#else
    #define VYR_VECTOR_CLONES
    #define VYR_HAND_AVX2 0
#endif

// Loops written by hand in AVX2 intrinsics, on the same platforms (elsewhere, such as
// Windows, the stack may not hold 32-byte registers safely), beside a plain version that
// gives the same bits. VYR_AVX2 marks such a function; hasAvx2 chooses between the two.
#if VYR_HAND_AVX2
    #include <immintrin.h>
    #define VYR_AVX2 __attribute__ ((target ("avx2")))

namespace vectorclones
{
// Found once when the program loads, so the audio thread never initialises anything.
inline const bool hasAvx2 = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();
} // namespace vectorclones
#endif
