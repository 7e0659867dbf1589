#include "engine/ForwardFft.h"

#if VYR_HAVE_FFTW
    #include <fftw3.h>

    #include <map>
    #include <mutex>

namespace
{
using Complex = std::complex<float>;

Complex* allocateAligned (int count)
{
    auto* p = static_cast<Complex*> (fftwf_malloc (sizeof (Complex) * (size_t) count));
    std::fill (p, p + count, Complex {});
    return p;
}

// One plan per size for the whole process, never destroyed: FFTW's planner is not
// thread-safe, so plans are made under a lock, while executing a finished plan on other
// arrays of the same alignment is safe from any thread. Planning by estimate keeps
// start-up short and needs no real data.
fftwf_plan sharedPlan (int size)
{
    static std::mutex planning;
    static std::map<int, fftwf_plan> plans;
    const std::lock_guard<std::mutex> lock (planning);

    auto& plan = plans[size];
    if (plan == nullptr)
    {
        auto* in = allocateAligned (size);
        auto* out = allocateAligned (size);
        plan = fftwf_plan_dft_1d (size, reinterpret_cast<fftwf_complex*> (in), reinterpret_cast<fftwf_complex*> (out), FFTW_FORWARD, FFTW_ESTIMATE);
        fftwf_free (in);
        fftwf_free (out);
    }

    return plan;
}
} // namespace

void ForwardFft::BufferRelease::operator() (std::complex<float>* p) const noexcept { fftwf_free (p); }

ForwardFft::ForwardFft() = default;
ForwardFft::~ForwardFft() = default;

void ForwardFft::prepare (int order)
{
    if (size != 1 << order)
    {
        size = 1 << order;
        plan = sharedPlan (size);
        inBuffer.reset (allocateAligned (size));
        outBuffer.reset (allocateAligned (size));
        in = inBuffer.get();
        out = outBuffer.get();
    }
}

void ForwardFft::perform() noexcept
{
    fftwf_execute_dft (static_cast<fftwf_plan> (plan), reinterpret_cast<fftwf_complex*> (in), reinterpret_cast<fftwf_complex*> (out));
}

#else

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

void ForwardFft::BufferRelease::operator() (std::complex<float>* p) const noexcept { delete[] p; }

namespace
{
std::complex<float>* zeroed (int count)
{
    return new std::complex<float>[(size_t) count] {};
}
} // namespace

ForwardFft::ForwardFft() = default;
ForwardFft::~ForwardFft() = default;

void ForwardFft::prepare (int order)
{
    juce::ignoreUnused (backEndKeeper());
    size = 1 << order;
    fft = std::make_unique<juce::dsp::FFT> (order);
    inBuffer.reset (zeroed (size));
    outBuffer.reset (zeroed (size));
    in = inBuffer.get();
    out = outBuffer.get();
}

void ForwardFft::perform() noexcept { fft->perform (in, out, false); }

#endif
