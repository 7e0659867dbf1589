#pragma once

#include "engine/Biquad.h"

// Two doubles that the compiler keeps in one vector register, worked lane by lane.
#if defined(__GNUC__)
typedef double DoublePair __attribute__ ((vector_size (16)));
#else
struct DoublePair
{
    double lane[2] {};

    double& operator[] (int i) noexcept { return lane[i]; }
    double operator[] (int i) const noexcept { return lane[i]; }
    friend DoublePair operator+ (DoublePair a, DoublePair b) noexcept { return { { a[0] + b[0], a[1] + b[1] } }; }
    friend DoublePair operator- (DoublePair a, DoublePair b) noexcept { return { { a[0] - b[0], a[1] - b[1] } }; }
    friend DoublePair operator* (DoublePair a, DoublePair b) noexcept { return { { a[0] * b[0], a[1] * b[1] } }; }
    DoublePair& operator+= (DoublePair b) noexcept { return *this = *this + b; }
};
#endif

// Two independent second-order sections side by side, one in each lane: every lane does
// exactly what Biquad::process does, operation for operation, so its output is that
// section's to the bit, at about the cost of one.
struct BiquadPair
{
    DoublePair b0 { 1.0, 1.0 }, b1 {}, b2 {}, a1 {}, a2 {};
    DoublePair z1 {}, z2 {};

    DoublePair process (DoublePair x) noexcept
    {
        const DoublePair y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void clearState() noexcept { z1 = z2 = DoublePair {}; }

    // Takes both sections whole, coefficients and state words.
    void setLanes (const Biquad& first, const Biquad& second) noexcept
    {
        b0 = DoublePair { first.b0, second.b0 };
        b1 = DoublePair { first.b1, second.b1 };
        b2 = DoublePair { first.b2, second.b2 };
        a1 = DoublePair { first.a1, second.a1 };
        a2 = DoublePair { first.a2, second.a2 };
        z1 = DoublePair { first.z1, second.z1 };
        z2 = DoublePair { first.z2, second.z2 };
    }
};
