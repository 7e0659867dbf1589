#include "engine/LaggedProducts.h"

#include "engine/simd/SimdPaths.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int wideBlock = 32;
constexpr int narrowBlock = 8;

#if defined(__GNUC__)
    // Each SIMD path must get its own copy of the block loop.
    #define VYR_INLINE_INTO_TWINS __attribute__ ((always_inline)) inline

// Four sums side by side, in named variables so that they stay in registers.
typedef double FourLanes __attribute__ ((vector_size (32)));

template <int groups>
VYR_INLINE_INTO_TWINS void sharedRun (const double* x, int shared, int first, double* sums) noexcept
{
    FourLanes acc[(std::size_t) groups] {};

    for (int j = 0; j < shared; ++j)
    {
        const FourLanes xj = { x[j], x[j], x[j], x[j] };
        const double* later = x + j + first;

    #pragma GCC unroll 8
        for (int g = 0; g < groups; ++g)
        {
            FourLanes next;
            std::memcpy (&next, later + 4 * g, sizeof next);
            acc[g] += xj * next;
        }
    }

    std::memcpy (sums, acc, sizeof acc);
}
#else
    #define VYR_INLINE_INTO_TWINS inline

template <int groups>
inline void sharedRun (const double* x, int shared, int first, double* sums) noexcept
{
    constexpr int block = 4 * groups;
    std::fill (sums, sums + block, 0.0);

    for (int j = 0; j < shared; ++j)
        for (int t = 0; t < block; ++t)
            sums[t] += x[j] * x[j + first + t];
}
#endif

// The sums for lags first..first + block - 1 into out[0..block). Lane t, lag first + t,
// adds x[j] * x[j + first + t] for j = 0..count - 1 - first - t in order: first the run
// every lane shares, side by side, then each lane's own remainder.
template <int block>
VYR_INLINE_INTO_TWINS void lagBlock (const double* x, int count, int first, double* out) noexcept
{
    static_assert (block % 4 == 0, "whole groups of four lanes");
    const int shared = count - (first + block - 1);
    double sums[(std::size_t) block] {};

    if (shared > 0)
        sharedRun<block / 4> (x, shared, first, sums);

    for (int t = 0; t < block; ++t)
    {
        double sum = sums[t];
        for (int j = std::max (shared, 0); j < count - first - t; ++j)
            sum += x[j] * x[j + first + t];

        out[t] = sum;
    }
}

void wideLagBlock (const double* x, int count, int first, double* out) noexcept
{
    const auto loop = [&]() VYR_TWIN_BODY
    {
        lagBlock<wideBlock> (x, count, first, out);
    };

    simd::twins (loop);
}

void narrowLagBlock (const double* x, int count, int first, double* out) noexcept
{
    const auto loop = [&]() VYR_TWIN_BODY
    {
        lagBlock<narrowBlock> (x, count, first, out);
    };

    simd::twins (loop);
}
} // namespace

void sumLaggedProducts (const double* x, int count, int firstLag, int lastLag, double* out) noexcept
{
    int lag = firstLag;

    for (; lag + wideBlock - 1 <= lastLag; lag += wideBlock)
        wideLagBlock (x, count, lag, out + lag);

    // The last few lags in narrower blocks; lanes past lastLag are worked but not kept.
    for (; lag <= lastLag; lag += narrowBlock)
    {
        double sums[narrowBlock];
        narrowLagBlock (x, count, lag, sums);
        std::copy (sums, sums + std::min (narrowBlock, lastLag - lag + 1), out + lag);
    }
}
