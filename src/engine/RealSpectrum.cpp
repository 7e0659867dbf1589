#include "engine/RealSpectrum.h"

#include "engine/AnalysisMath.h"

void RealSpectrum::prepare (int order)
{
    size = 1 << order;
    halfSizeFft = std::make_unique<juce::dsp::FFT> (order - 1);
    halfSpectrum.resize ((size_t) (size / 2));

    twiddles.resize ((size_t) (size / 2 + 1));
    for (int k = 0; k <= size / 2; ++k)
        twiddles[(size_t) k] = std::polar (1.0, -2.0 * analysis::pi * k / size);
}

void RealSpectrum::magnitudes (const float* frame, float* out, int firstBin, int lastBin) noexcept
{
    const int half = size / 2;
    halfSizeFft->perform (reinterpret_cast<const juce::dsp::Complex<float>*> (frame), halfSpectrum.data(), false);

    for (int k = std::max (0, firstBin); k <= std::min (half, lastBin); ++k)
    {
        const auto z = halfSpectrum[(size_t) (k % half)];
        const auto mirror = std::conj (halfSpectrum[(size_t) ((half - k) % half)]);
        const std::complex<double> a (z.real(), z.imag()), b (mirror.real(), mirror.imag());

        const auto even = 0.5 * (a + b);
        const auto odd = std::complex<double> (0.0, -0.5) * (a - b);
        const auto x = even + twiddles[(size_t) k] * odd;
        out[k] = (float) std::sqrt (x.real() * x.real() + x.imag() * x.imag());
    }
}
