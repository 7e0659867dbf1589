#pragma once

#include <juce_dsp/juce_dsp.h>

#include <complex>
#include <memory>

// A forward complex transform of 2^order points, out of place, on buffers it owns. With
// FFTW the buffers are aligned for its vector code and the plan is made once per size for
// the whole process, so preparing is cheap after the first time; elsewhere JUCE's FFT
// does the work. Prepare off the audio thread; perform allocates nothing.
class ForwardFft
{
public:
    ForwardFft();
    ~ForwardFft();

    void prepare (int order);
    int getSize() const noexcept { return size; }

    // size complex values (real, imaginary) to fill before perform.
    std::complex<float>* input() noexcept { return in; }
    const std::complex<float>* output() const noexcept { return out; }

    void perform() noexcept;

private:
    // The same members whichever back end is built, so that every user of this header
    // agrees on the layout.
    struct BufferRelease
    {
        void operator() (std::complex<float>* p) const noexcept;
    };

    int size = 0;
    void* plan = nullptr; // FFTW's, shared
    std::unique_ptr<juce::dsp::FFT> fft; // otherwise
    std::unique_ptr<std::complex<float>[], BufferRelease> inBuffer, outBuffer;
    std::complex<float>* in = nullptr;
    std::complex<float>* out = nullptr;
};
