#include "engine/SignalConditioner.h"
#include "engine/SpectralAnalyser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Noise whose level swings over five decades, so that adding its squares in any other order
// than oldest first gives other bits.
std::vector<float> swingingNoise (size_t length)
{
    std::vector<float> out (length);
    unsigned seed = 99u;
    for (size_t i = 0; i < out.size(); ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float level = std::pow (10.0f, -4.0f + 5.0f * (float) ((i / 3000) % 7) / 6.0f);
        out[i] = level * ((float) (seed >> 8) / 8388608.0f - 1.0f);
    }
    return out;
}

// Feeds input in pieces of irregular length, stopping at every frame boundary as the engine
// does, and checks the running frame sum against adding up the ring at each boundary.
int checkFrameSums (SignalConditioner& front, const std::vector<float>& input)
{
    float decimated[300];
    int frames = 0;
    size_t piece = 1;

    for (size_t i = 0; i < input.size();)
    {
        piece = piece * 7 % 1013 + 1;
        const int untilFrame = SignalConditioner::frameHop - front.getRingWrite() % SignalConditioner::frameHop;
        int consumed = 0;
        front.push (input.data() + i, (int) std::min (piece, input.size() - i), decimated, std::min (300, untilFrame), consumed);
        i += (size_t) consumed;

        if (front.getRingWrite() % SignalConditioner::frameHop == 0 && consumed > 0)
        {
            ++frames;
            EXPECT_EQ (front.getFrameSumOfSquares(), SpectralAnalyser::sumOfSquares (front.ring(), front.getRingWrite())) << "frame " << frames;
        }
    }

    return frames;
}
} // namespace

TEST (SignalConditioner, FrameSumOfSquaresIsTheRingAddedOldestFirst)
{
    for (double rate : { 44100.0, 48000.0, 16000.0 })
    {
        SCOPED_TRACE (rate);
        SignalConditioner front;
        front.prepare (rate);
        front.reset();

        const auto input = swingingNoise ((size_t) (rate * 6.0));
        EXPECT_GT (checkFrameSums (front, input), 8); // more frames than the ring holds

        // A reset starts every partial sum again, as the ring starts from zeros.
        front.reset();
        EXPECT_GT (checkFrameSums (front, std::vector<float> (input.begin() + 5000, input.end())), 8);
    }
}
