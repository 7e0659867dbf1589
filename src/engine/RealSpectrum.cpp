#include "engine/RealSpectrum.h"

#include "engine/AnalysisMath.h"
#include "engine/simd/SimdPaths.h"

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

// Bins first..last, all strictly between 0 and half, whose partners need no wrapping.
void splitInnerPlain (const float* spectrum, const double* cosW, const double* sinW, int half, int first, int last, float* out) noexcept
{
    for (int k = first; k <= last; ++k)
        out[k] = splitMagnitude (spectrum + 2 * k, spectrum + 2 * (half - k), cosW[k], sinW[k]);
}

#if VYR_SIMD_AVX2
// Four complex values from four pairs of floats, as real parts and imaginary parts in order
// (reversed when the pairs run backwards, as the partners do).
template <bool reversed>
VYR_AVX2 inline void complexQuad (const float* pairs, __m256d& re, __m256d& im) noexcept
{
    const __m256 f = _mm256_loadu_ps (pairs);
    const __m256d low = _mm256_cvtps_pd (_mm256_castps256_ps128 (f)); // r0 i0 r1 i1
    const __m256d high = _mm256_cvtps_pd (_mm256_extractf128_ps (f, 1)); // r2 i2 r3 i3
    constexpr int order = reversed ? _MM_SHUFFLE (0, 2, 1, 3) : _MM_SHUFFLE (3, 1, 2, 0);
    re = _mm256_permute4x64_pd (_mm256_unpacklo_pd (low, high), order); // from r0 r2 r1 r3
    im = _mm256_permute4x64_pd (_mm256_unpackhi_pd (low, high), order);
}

// The same arithmetic as splitMagnitude, four bins at a time: the compiler leaves this loop
// scalar, and its square roots then dominate the spectrum's cost.
VYR_AVX2 void splitInnerAvx2 (const float* spectrum, const double* cosW, const double* sinW, int half, int first, int last, float* out) noexcept
{
    const __m256d halfOf = _mm256_set1_pd (0.5), minusHalfOf = _mm256_set1_pd (-0.5);
    int k = first;

    for (; k + 3 <= last; k += 4)
    {
        __m256d zRe, zIm, mRe, mIm;
        complexQuad<false> (spectrum + 2 * k, zRe, zIm);
        complexQuad<true> (spectrum + 2 * (half - k - 3), mRe, mIm);

        const __m256d evenRe = _mm256_mul_pd (halfOf, _mm256_add_pd (zRe, mRe));
        const __m256d evenIm = _mm256_mul_pd (halfOf, _mm256_sub_pd (zIm, mIm));
        const __m256d oddRe = _mm256_mul_pd (halfOf, _mm256_add_pd (zIm, mIm));
        const __m256d oddIm = _mm256_mul_pd (minusHalfOf, _mm256_sub_pd (zRe, mRe));

        const __m256d c = _mm256_loadu_pd (cosW + k), s = _mm256_loadu_pd (sinW + k);
        const __m256d re = _mm256_sub_pd (_mm256_add_pd (evenRe, _mm256_mul_pd (c, oddRe)), _mm256_mul_pd (s, oddIm));
        const __m256d im = _mm256_add_pd (_mm256_add_pd (evenIm, _mm256_mul_pd (c, oddIm)), _mm256_mul_pd (s, oddRe));
        const __m256d power = _mm256_add_pd (_mm256_mul_pd (re, re), _mm256_mul_pd (im, im));
        _mm_storeu_ps (out + k, _mm256_cvtpd_ps (_mm256_sqrt_pd (power)));
    }

    splitInnerPlain (spectrum, cosW, sinW, half, k, last, out);
}

#endif

void splitInner (const float* spectrum, const double* cosW, const double* sinW, int half, int first, int last, float* out) noexcept
{
#if VYR_SIMD_AVX2
    if (simd::useAvx2)
        return splitInnerAvx2 (spectrum, cosW, sinW, half, first, last, out);
#endif
    splitInnerPlain (spectrum, cosW, sinW, half, first, last, out);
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
