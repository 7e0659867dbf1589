#pragma once

// log1p over a span of floats, several at a time. Evaluated in double precision and
// rounded once, so every result is within 0.51 ulp of the exact value (the correctly
// rounded float, or its neighbour when the exact value lies within 1e-13 of a halfway
// point). Inputs below 2^-29, from 2^52 on, negative or not finite take std::log1p.
namespace vectorlog
{
// y must not overlap x.
void log1p (const float* x, float* y, int count) noexcept;
} // namespace vectorlog
