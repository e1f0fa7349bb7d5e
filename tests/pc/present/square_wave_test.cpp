// The speaker's square wave that both windows play.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "graph/pc/present/square_wave.hpp"

namespace pc {
namespace {

TEST(SquareWave, RampsInAndOutOfATonesPeriods)
{
    struct Case {
        const char* what;
        unsigned hz;
        int rate;
        int period;  // samples from one rising edge to the next
        int ramp;    // samples from silence to full amplitude
    };
    const Case cases[] = {
        {"1 kHz at 48 kHz", 1000, 48000, 48, 96},
        {"750 Hz at 48 kHz", 750, 48000, 64, 96},
        {"441 Hz at 44.1 kHz", 441, 44100, 100, 89},
        {"silence", 0, 48000, 0, 0},
    };
    const int full = int(std::int16_t(SquareWaveVolume));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SquareWave wave;
        std::vector<std::int16_t> tone(4000), after(400, 1);
        wave.Fill(tone.data(), int(tone.size()), c.hz, c.rate);
        wave.Fill(after.data(), int(after.size()), 0, c.rate);
        if (c.hz == 0) {
            for (const std::vector<std::int16_t>* samples : {&tone, &after})
                for (const std::int16_t s : *samples) ASSERT_EQ(s, 0);
            continue;
        }
        // In: no sample at full amplitude before the ramp's end, every one after.
        int first_full = -1;
        for (int i = 0; i < int(tone.size()); ++i)
            if (std::abs(tone[std::size_t(i)]) == full) {
                first_full = i;
                break;
            }
        EXPECT_GE(first_full, c.ramp - 2);
        EXPECT_LE(first_full, c.ramp);
        for (int i = c.ramp + 1; i < int(tone.size()); ++i) ASSERT_EQ(std::abs(tone[std::size_t(i)]), full) << i;
        // The period: high for half of it, low for the other half.
        std::vector<int> rising;
        for (int i = c.ramp + 1; i < int(tone.size()); ++i)
            if (tone[std::size_t(i - 1)] < 0 && tone[std::size_t(i)] > 0) rising.push_back(i);
        ASSERT_GE(rising.size(), 10u);
        for (std::size_t k = 1; k < rising.size(); ++k) EXPECT_NEAR(rising[k] - rising[k - 1], c.period, 1);
        EXPECT_NEAR(double(rising.back() - rising.front()) / double(rising.size() - 1), c.period, 0.05);
        // Out: the amplitude falls over the ramp, to silence that stays.
        for (int i = 1; i < c.ramp - 1; ++i)
            EXPECT_LE(std::abs(after[std::size_t(i)]), std::abs(after[std::size_t(i - 1)])) << i;
        EXPECT_NE(after[0], 0);
        for (int i = c.ramp; i < int(after.size()); ++i) ASSERT_EQ(after[std::size_t(i)], 0) << i;
    }
}

}  // namespace
}  // namespace pc
