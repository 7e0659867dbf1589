/*
 * Turns a corner frequency and q into low-pass or high-pass coefficients; both setters share one
 * denominator.
 */
#include "engine/Biquad.h"

#include <cmath>

namespace
{
struct CookbookTerms
{
    // a1 and a2 are already divided by a0, which is kept for scaling the b terms.
    double cosW0, a0, a1, a2;
};

CookbookTerms cookbookTerms (double sampleRate, double cornerHz, double q) noexcept
{
    const double w0 = 2.0 * 3.14159265358979323846 * cornerHz / sampleRate;
    const double alpha = std::sin (w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    return { std::cos (w0), a0, -2.0 * std::cos (w0) / a0, (1.0 - alpha) / a0 };
}
} // namespace

void Biquad::setLowPass (double sampleRate, double cornerHz, double q) noexcept
{
    const auto t = cookbookTerms (sampleRate, cornerHz, q);
    b0 = b2 = (1.0 - t.cosW0) / 2.0 / t.a0;
    b1 = (1.0 - t.cosW0) / t.a0;
    a1 = t.a1;
    a2 = t.a2;
}

void Biquad::setHighPass (double sampleRate, double cornerHz, double q) noexcept
{
    const auto t = cookbookTerms (sampleRate, cornerHz, q);
    // b0, b1 and b2 sum to zero, so a constant input settles to zero.
    b0 = b2 = (1.0 + t.cosW0) / 2.0 / t.a0;
    b1 = -(1.0 + t.cosW0) / t.a0;
    a1 = t.a1;
    a2 = t.a2;
}
