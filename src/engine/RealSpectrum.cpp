#include "engine/RealSpectrum.h"

#include "engine/AnalysisMath.h"

namespace
{
// The transform's back end can be a shared library that JUCE opens for each FFT object
// and closes with the last one, orphaning the library's own caches every time. One object
// kept for the life of the process keeps the library open.
const juce::dsp::FFT& backEndKeeper()
{
    static juce::dsp::FFT* keeper = new juce::dsp::FFT (1);
    return *keeper;
}
} // namespace

void RealSpectrum::prepare (int order)
{
    juce::ignoreUnused (backEndKeeper());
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
