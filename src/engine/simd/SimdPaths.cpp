/*
 * Settles once, during static initialisation, whether the AVX2 code runs, and names the outcome.
 */
#include "engine/simd/SimdPaths.h"

#include <cstdlib>
#include <cstring>

namespace simd
{
#if VYR_SIMD_AVX2
namespace
{
    bool turnedOffByEnvironment() noexcept
    {
        const char* value = std::getenv ("VYR_SIMD");
        // Only the exact lowercase word counts; unset, empty or OFF leaves the CPU check to
        // decide.
        return value != nullptr && std::strcmp (value, "off") == 0;
    }

    bool chooseAvx2() noexcept
    {
        if (turnedOffByEnvironment())
            return false;

        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }
} // namespace

const bool useAvx2 = chooseAvx2();
#endif

const char* pathName() noexcept
{
    return useAvx2 ? "avx2" : "plain";
}
} // namespace simd
