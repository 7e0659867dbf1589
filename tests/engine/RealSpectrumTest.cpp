#include "engine/RealSpectrum.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

// The split half-size transform gives the magnitudes of the full-size real transform.
TEST (RealSpectrum, MatchesTheFullSizeRealTransform)
{
    constexpr int order = 13, size = 1 << order;
    RealSpectrum spectrum;
    spectrum.prepare (order);
    juce::dsp::FFT reference (order);

    juce::Random random (1234);
    std::vector<float> frame (size), full (2 * size), ours (size / 2 + 1, -1.0f);
    for (int i = 0; i < size; ++i)
        frame[(size_t) i] = random.nextFloat() - 0.5f + 0.3f * std::sin (0.05f * (float) i);

    std::copy (frame.begin(), frame.end(), full.begin());
    reference.performFrequencyOnlyForwardTransform (full.data(), true);
    const auto untouched = frame;
    spectrum.magnitudes (frame.data(), ours.data(), 0, size / 2);

    const float peak = *std::max_element (full.begin(), full.begin() + size / 2 + 1);
    for (int k = 0; k <= size / 2; ++k)
        ASSERT_NEAR (ours[(size_t) k], full[(size_t) k], 2e-6f * peak) << k;

    EXPECT_EQ (frame, untouched);

    // Only the bins asked for are written.
    std::vector<float> part (size / 2 + 1, -1.0f);
    spectrum.magnitudes (frame.data(), part.data(), 10, 20);
    EXPECT_EQ (part[9], -1.0f);
    EXPECT_EQ (part[21], -1.0f);
    EXPECT_EQ (part[15], ours[15]);

    // A bin comes out the same bits whichever range it is computed in, alone or among
    // neighbours, at any position in a run of bins.
    for (const auto& [first, last] : { std::pair { 1, size / 2 - 1 }, { 3, 12 }, { 4090, 4096 }, { 0, 6 } })
    {
        std::vector<float> run (size / 2 + 1, -1.0f), alone (size / 2 + 1, -1.0f);
        spectrum.magnitudes (frame.data(), run.data(), first, last);
        for (int k = first; k <= last; ++k)
        {
            spectrum.magnitudes (frame.data(), alone.data(), k, k);
            ASSERT_EQ (run[(size_t) k], alone[(size_t) k]) << first << ".." << last << " bin " << k;
        }
    }
}

// Spectra prepared on several threads at once (the analyser prepares one engine per job)
// share their transform plans safely and all give the same magnitudes, whichever size was
// planned first.
TEST (RealSpectrum, PreparedConcurrentlyOnManyThreads)
{
    constexpr int threads = 8, bins = 300;
    const int orders[] = { 13, 11, 13, 12, 13, 11, 12, 13 };

    std::vector<float> frame (1 << 13);
    juce::Random random (77);
    for (auto& v : frame)
        v = random.nextFloat() - 0.5f;

    std::vector<std::vector<float>> results (threads, std::vector<float> (bins + 1));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([&, t]
                              {
                                  RealSpectrum spectrum;
                                  spectrum.prepare (orders[t]);
                                  spectrum.magnitudes (frame.data(), results[(size_t) t].data(), 0, bins); });

    for (auto& worker : workers)
        worker.join();

    for (int t = 1; t < threads; ++t)
        for (int other = 0; other < t; ++other)
        {
            if (orders[other] == orders[t])
            {
                EXPECT_EQ (results[(size_t) t], results[(size_t) other]) << "threads " << other << " and " << t;
            }
        }

    RealSpectrum alone;
    alone.prepare (13);
    std::vector<float> expected (bins + 1);
    alone.magnitudes (frame.data(), expected.data(), 0, bins);
    EXPECT_EQ (results[0], expected);
}
