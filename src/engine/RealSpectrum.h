#pragma once

#include "engine/ForwardFft.h"

#include <vector>

// Magnitude spectrum of a real frame of 2^order samples. The frame is transformed as
// half as many complex values (even samples real, odd imaginary) and then split, which
// halves the transform's work; out of place, so no back end needs scratch memory.
// Prepare off the audio thread.
class RealSpectrum
{
public:
    void prepare (int order);

    int getSize() const noexcept { return size; }

    // Where a frame can be written so that magnitudes need not copy it: size samples.
    float* frameBuffer() noexcept { return reinterpret_cast<float*> (halfSizeFft.input()); }

    // |X[k]| (unnormalised) for bins firstBin..lastBin (at most size / 2) into
    // magnitudes[k]; frame holds size samples and is left as it is.
    void magnitudes (const float* frame, float* magnitudes, int firstBin, int lastBin) noexcept;

private:
    int size = 0;
    ForwardFft halfSizeFft;
    std::vector<double> cosines, sines; // of the twiddle factors e^(-2 pi i k / size)
};
