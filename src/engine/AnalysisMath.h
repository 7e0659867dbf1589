#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

// Small numeric helpers shared by the analysis stages.
namespace analysis
{
constexpr double pi = 3.14159265358979323846;

// Nearest integer, halves away from zero.
inline int roundHalfAway (double x) noexcept { return (int) std::round (x); }

// Nearest integer, halves to the even neighbour whatever the floating-point rounding mode.
inline double roundHalfEven (double x) noexcept
{
    const double down = std::floor (x);
    const double rest = x - down;

    if (rest > 0.5 || (rest == 0.5 && std::fmod (down, 2.0) != 0.0))
        return down + 1.0;

    return down;
}

// Subtracts the mean of the count values from each (plain sums in index order) and
// returns the sum of the squares that remain.
inline double centre (double* x, int count) noexcept
{
    double mean = 0.0;
    for (int i = 0; i < count; ++i)
        mean += x[i];
    mean /= count;

    double energy = 0.0;
    for (int i = 0; i < count; ++i)
    {
        x[i] -= mean;
        energy += x[i] * x[i];
    }

    return energy;
}

inline int positiveModulo (int value, int modulus) noexcept
{
    const int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

template <typename T>
T clampTo (T value, T low, T high) noexcept
{
    return std::min (std::max (value, low), high);
}

// Scales the values to sum 1 when their sum exceeds 1e-12; otherwise leaves them alone.
template <std::size_t N>
void normaliseToSum (double (&values)[N]) noexcept
{
    double sum = 0.0;
    for (double v : values)
        sum += v;

    if (sum > 1e-12)
        for (double& v : values)
            v /= sum;
}

// Vertex offset of the parabola through three equally spaced values, clamped to half a step.
inline double parabolicOffset (double left, double centre, double right) noexcept
{
    const double den = left - 2.0 * centre + right;
    const double delta = std::abs (den) > 1e-12 ? 0.5 * (left - right) / den : 0.0;
    return clampTo (delta, -0.5, 0.5);
}
} // namespace analysis
