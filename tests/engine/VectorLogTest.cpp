#include "engine/simd/VectorLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
float fromBits (std::uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, sizeof f);
    return f;
}

std::uint32_t bitsOf (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    return bits;
}
} // namespace

// Within half an ulp (and a hair) of log1p computed in double, over a dense sample of the
// whole range the vector path handles, at every offset into the span.
TEST (VectorLog, WithinHalfAnUlpOverItsRange)
{
    std::vector<float> x;
    for (std::uint32_t b = bitsOf (0x1p-29f); b < bitsOf (0x1p52f); b += 4099)
        x.push_back (fromBits (b));

    std::vector<float> y (x.size());
    vectorlog::log1p (x.data() + 3, y.data() + 3, (int) x.size() - 3);

    for (size_t i = 3; i < x.size(); ++i)
    {
        const double exact = std::log1p ((double) x[i]);
        const float rounded = (float) exact;
        const double ulp = (double) (std::nextafter (rounded, INFINITY) - rounded);
        ASSERT_LE (std::abs ((double) y[i] - exact), 0.5001 * ulp) << std::hexfloat << x[i];
    }
}

// Values the vector path leaves out get the library's log1p; those beside them in the
// same span keep the vector path's value.
TEST (VectorLog, InputsOutsideTheRangeGetTheLibraryValue)
{
    const float inf = std::numeric_limits<float>::infinity(), inRange = 0.75f;
    const std::vector<float> x { 0.0f, inRange, 1e-12f, 0x1p-30f, 0x1p52f, 3e38f, inf, -0.5f, -1.0f, -2.0f, 1e-20f, inRange };
    std::vector<float> y (x.size());
    vectorlog::log1p (x.data(), y.data(), (int) x.size());

    float alone = 0.0f;
    vectorlog::log1p (&inRange, &alone, 1);

    for (size_t i = 0; i < x.size(); ++i)
    {
        const float expected = x[i] == inRange ? alone : std::log1p (x[i]);
        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (y[i])) << x[i];
        else
            EXPECT_EQ (y[i], expected) << x[i];
    }
}
