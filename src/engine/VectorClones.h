#pragma once

// Marks a loop function to be compiled twice, plain and with AVX2, the better one chosen
// when the program loads. Neither variant uses fused multiply-add, so both give the same
// bits. Choosing at load time needs the ELF loader, so other platforms, sanitiser builds and
// other compilers get the plain version.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__)
    #define VYR_VECTOR_CLONES __attribute__ ((target_clones ("avx2", "default")))
    #define VYR_VECTOR_CLONES_ENABLED 1
#else
    #define VYR_VECTOR_CLONES
#endif
