#include "engine/RealSpectrum.h"

#include "engine/AnalysisMath.h"
#include "engine/VectorClones.h"

namespace
{
// Bin k of the real transform from bins k and half - k (mod half) of the half-size one:
// even = (z + conj m) / 2, odd = (z - conj m) / 2i, X = even + w odd, written out in real
// arithmetic, so no library call handles the complex products.
inline float splitMagnitude (const float* z, const float* m, double cosW, double sinW) noexcept
{
    const double evenRe = 0.5 * ((double) z[0] + (double) m[0]);
    const double evenIm = 0.5 * ((double) z[1] - (double) m[1]);
    const double oddRe = 0.5 * ((double) z[1] + (double) m[1]);
    const double oddIm = -0.5 * ((double) z[0] - (double) m[0]);

    const double re = evenRe + cosW * oddRe - sinW * oddIm;
    const double im = evenIm + cosW * oddIm + sinW * oddRe;
    return (float) std::sqrt (re * re + im * im);
}

// Bins first..last, all strictly between 0 and half, whose partners need no wrapping: a
// plain loop the compiler vectorises.
VYR_VECTOR_CLONES
void splitInner (const float* spectrum, const double* cosW, const double* sinW, int half, int first, int last, float* out) noexcept
{
    for (int k = first; k <= last; ++k)
        out[k] = splitMagnitude (spectrum + 2 * k, spectrum + 2 * (half - k), cosW[k], sinW[k]);
}
} // namespace

void RealSpectrum::prepare (int order)
{
    size = 1 << order;
    halfSizeFft.prepare (order - 1);

    cosines.resize ((size_t) (size / 2 + 1));
    sines.resize ((size_t) (size / 2 + 1));
    for (int k = 0; k <= size / 2; ++k)
    {
        const auto w = std::polar (1.0, -2.0 * analysis::pi * k / size);
        cosines[(size_t) k] = w.real();
        sines[(size_t) k] = w.imag();
    }
}

void RealSpectrum::magnitudes (const float* frame, float* out, int firstBin, int lastBin) noexcept
{
    const int half = size / 2;
    if (frame != frameBuffer())
        std::copy (frame, frame + size, frameBuffer());

    halfSizeFft.perform();
    const auto* spectrum = reinterpret_cast<const float*> (halfSizeFft.output());

    const int first = std::max (0, firstBin), last = std::min (half, lastBin);
    for (int k : { 0, half }) // the two bins whose partner wraps round to bin 0
        if (k >= first && k <= last)
            out[k] = splitMagnitude (spectrum, spectrum, cosines[(size_t) k], sines[(size_t) k]);

    splitInner (spectrum, cosines.data(), sines.data(), half, std::max (first, 1), std::min (last, half - 1), out);
}
