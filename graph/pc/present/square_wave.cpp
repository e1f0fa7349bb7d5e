/*
 * Each sample steps the gain toward on or off, then advances the phase and scales the level.
 */
#include "graph/pc/present/square_wave.hpp"

#include <algorithm>

namespace pc {

void SquareWave::Fill(std::int16_t* out, int n, unsigned hz, int sample_rate)
{
    if (hz != 0) playing_hz = hz;
    const double target = hz != 0 ? 1.0 : 0.0;
    const double ramp = 1.0 / (SquareWaveRampS * sample_rate);
    for (int i = 0; i < n; ++i) {
        if (gain < target) gain = std::min(target, gain + ramp);
        else if (gain > target) gain = std::max(target, gain - ramp);
        // The clamps above land on exactly 0, so equality holds; the phase then stands still until
        // the next tone.
        if (gain == 0) {
            out[i] = 0;
            continue;
        }
        phase += double(playing_hz) / sample_rate;
        phase -= double(int(phase));
        out[i] = std::int16_t((phase < 0.5 ? SquareWaveVolume : -SquareWaveVolume) * gain);
    }
}

}  // namespace pc
