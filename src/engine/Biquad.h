#pragma once

// A second-order section in transposed direct form II, double precision. A fresh one
// passes its input through unchanged.
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    double process (double x) noexcept
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void clearState() noexcept { z1 = z2 = 0.0; }

    // Cookbook designs; both keep the state words as they are.
    void setLowPass (double sampleRate, double cornerHz, double q) noexcept;
    void setHighPass (double sampleRate, double cornerHz, double q) noexcept;
};
