#include "engine/simd/SimdPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

// The engine tests run a second time with VYR_SIMD=off (engine.simdOff.*), so that the
// plain twins are checked against the same expectations on a machine with AVX2: this is
// what makes that run worth anything.
TEST (SimdPaths, TheEnvironmentTurnsTheAvx2PathsOff)
{
    const char* setting = std::getenv ("VYR_SIMD");
    if (setting == nullptr || std::strcmp (setting, "off") != 0)
        GTEST_SKIP() << "runs in the VYR_SIMD=off pass";

    EXPECT_FALSE (simd::useAvx2);
    EXPECT_STREQ (simd::pathName(), "plain");
}

TEST (SimdPaths, TheNameSaysWhichPathRuns)
{
    EXPECT_STREQ (simd::pathName(), simd::useAvx2 ? "avx2" : "plain");
}
