#include "engine/RealSpectrum.h"

#include "engine/AnalysisMath.h"

void RealSpectrum::prepare (int order)
{
    size = 1 << order;
    halfSizeFft.prepare (order - 1);

    twiddles.resize ((size_t) (size / 2 + 1));
    for (int k = 0; k <= size / 2; ++k)
        twiddles[(size_t) k] = std::polar (1.0, -2.0 * analysis::pi * k / size);
}

void RealSpectrum::magnitudes (const float* frame, float* out, int firstBin, int lastBin) noexcept
{
    const int half = size / 2;
    if (frame != frameBuffer())
        std::copy (frame, frame + size, frameBuffer());

    halfSizeFft.perform();
    const auto* halfSpectrum = halfSizeFft.output();

    for (int k = std::max (0, firstBin); k <= std::min (half, lastBin); ++k)
    {
        const auto z = halfSpectrum[k & (half - 1)]; // half is a power of two
        const auto m = halfSpectrum[(half - k) & (half - 1)];

        // even = (z + conj m) / 2, odd = (z - conj m) / 2i, X = even + w odd; written out
        // so no library call handles the complex products.
        const double evenRe = 0.5 * ((double) z.real() + (double) m.real());
        const double evenIm = 0.5 * ((double) z.imag() - (double) m.imag());
        const double oddRe = 0.5 * ((double) z.imag() + (double) m.imag());
        const double oddIm = -0.5 * ((double) z.real() - (double) m.real());

        const auto w = twiddles[(size_t) k];
        const double re = evenRe + w.real() * oddRe - w.imag() * oddIm;
        const double im = evenIm + w.real() * oddIm + w.imag() * oddRe;
        out[k] = (float) std::sqrt (re * re + im * im);
    }
}
