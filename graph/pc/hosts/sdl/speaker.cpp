// The window host's speaker: an SDL audio square wave.
#include <algorithm>
#include <atomic>
#include <cstdio>

#include "graph/pc/hosts/sdl/sdl.hpp"

namespace pc {
namespace {

SDL_AudioDeviceID audio = 0;
int sample_rate = 48000;
std::atomic<unsigned> tone_hz{0};
// Callback state: the wave keeps its phase across calls and changes of pitch,
// and its amplitude ramps over about 2 ms, so starting and stopping do not click.
double phase = 0;
double gain = 0;
unsigned playing_hz = 0;
constexpr double Volume = 0.2 * 32767;

void FillAudio(void*, Uint8* stream, int len)
{
    auto* out = reinterpret_cast<Sint16*>(stream);
    const int n = len / int(sizeof(Sint16));
    const unsigned hz = tone_hz.load(std::memory_order_relaxed);
    if (hz != 0) playing_hz = hz;
    const double target = hz != 0 ? 1.0 : 0.0;
    const double ramp = 1.0 / (0.002 * sample_rate);
    for (int i = 0; i < n; ++i) {
        if (gain < target) gain = std::min(target, gain + ramp);
        else if (gain > target) gain = std::max(target, gain - ramp);
        if (gain == 0) {
            out[i] = 0;
            continue;
        }
        phase += double(playing_hz) / sample_rate;
        phase -= double(int(phase));
        out[i] = Sint16((phase < 0.5 ? Volume : -Volume) * gain);
    }
}

int OpenDevice(void* have)
{
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = FillAudio;
    return int(SDL_OpenAudioDevice(nullptr, 0, &want, static_cast<SDL_AudioSpec*>(have),
                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE));
}

}  // namespace

void OpenSpeaker()
{
    if (Hushed([](void*) { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 ? 1 : 0; })) {
        SDL_AudioSpec have{};
        audio = SDL_AudioDeviceID(Hushed(OpenDevice, &have));
        if (audio != 0) {
            sample_rate = have.freq;
            SDL_PauseAudioDevice(audio, 0);
            return;
        }
    }
    std::fprintf(stderr, "pchost: no sound (%s); the program goes on without it\n", SDL_GetError());
}

void CloseSpeaker()
{
    if (audio == 0) return;
    // Let a tone that just stopped ramp down instead of cutting it.
    SDL_Delay(30);
    SDL_CloseAudioDevice(audio);
    audio = 0;
}

void SpeakerTone(unsigned hz) { tone_hz.store(hz, std::memory_order_relaxed); }

}  // namespace pc
