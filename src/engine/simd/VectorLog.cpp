#include "engine/simd/VectorLog.h"

#include "engine/simd/SimdPaths.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vectorlog
{
namespace
{
    constexpr double ln2 = 0.693147180559945309417232121458176568;

    // log(u) for 1 <= u < 2^53: u = 2^e m with m in [sqrt 1/2, sqrt 2), and
    // log m = 2 atanh t, t = (m - 1) / (m + 1), |t| <= 0.1716. The series to t^15 leaves a
    // relative error below 4e-14; log m >= -0.35 while e ln 2 >= 0.69 for e >= 1, so the sum
    // loses no more than a factor of two of it.
    inline double logOfAtLeastOne (double u) noexcept
    {
        std::uint64_t bits;
        std::memcpy (&bits, &u, sizeof bits);

        // Split with integer operations only (selects, no branches, no conversions), so the
        // loop vectorises: a mantissa above sqrt 2 is halved and the exponent raised by one.
        const std::uint64_t mantissa = bits & 0x000fffffffffffffULL;
        const std::uint64_t high = mantissa > 0x6a09e667f3bccULL ? 1 : 0; // sqrt 2 = 0x1.6a09e667f3bcc9...p0
        const std::uint64_t mantissaBits = mantissa | ((0x3ffULL - high) << 52);
        double m;
        std::memcpy (&m, &mantissaBits, sizeof m);

        // The unbiased exponent read as a double through the 2^52 trick.
        const std::uint64_t exponentBits = 0x4330000000000000ULL | ((bits >> 52) + high);
        double e;
        std::memcpy (&e, &exponentBits, sizeof e);
        e = (e - 0x1p52) - 1023.0;

        const double t = (m - 1.0) / (m + 1.0);
        const double t2 = t * t;
        double series = 1.0 / 15.0;
        series = series * t2 + 1.0 / 13.0;
        series = series * t2 + 1.0 / 11.0;
        series = series * t2 + 1.0 / 9.0;
        series = series * t2 + 1.0 / 7.0;
        series = series * t2 + 1.0 / 5.0;
        series = series * t2 + 1.0 / 3.0;
        series = series * t2 + 1.0;
        return e * ln2 + 2.0 * t * series;
    }

    // 1 + x is exact in double for float x in [2^-29, 2^52], and so is the logarithm's input.
    inline bool inRange (float x) noexcept { return (x >= 0x1p-29f) & (x < 0x1p52f); }

    bool log1pInRange (const float* x, float* y, int count) noexcept
    {
        const auto loop = [&]() VYR_TWIN_BODY
        {
            int outOfRange = 0;

            for (int i = 0; i < count; ++i)
            {
                const float v = x[i];
                outOfRange += inRange (v) ? 0 : 1;
                y[i] = (float) logOfAtLeastOne (1.0 + (double) v); // replaced below when out of range
            }

            return outOfRange == 0;
        };

        return simd::twins (loop);
    }
} // namespace

void log1p (const float* x, float* y, int count) noexcept
{
    if (log1pInRange (x, y, count))
        return;

    for (int i = 0; i < count; ++i)
        if (! inRange (x[i]))
            y[i] = std::log1p (x[i]);
}
} // namespace vectorlog
