// The speaker's tone as the windows play it: a square wave of 16-bit
// samples at a fifth of full scale. The wave keeps its phase across calls and
// changes of pitch; its amplitude ramps over 2 ms, so that starts and stops
// do not click.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr double SquareWaveVolume = 0.2 * 32767;  // the samples' peak
inline constexpr double SquareWaveRampS = 0.002;          // silence to full amplitude, or back

struct SquareWave {
    double phase = 0;         // in cycles, in [0, 1): below 0.5 the wave is high
    double gain = 0;          // 0 (silent) to 1, a ramp's step a sample
    unsigned playing_hz = 0;  // the last tone asked, kept while it ramps down to silence

    // The next `n` samples, at `sample_rate` samples a second, of the tone
    // `hz` (0: silence, reached through the ramp).
    void Fill(std::int16_t* out, int n, unsigned hz, int sample_rate);
};

}  // namespace pc
