// The window host's speaker: an SDL audio square wave.
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "graph/pc/hosts/sdl/sdl.hpp"

namespace pc {
namespace {

void FillAudio(void*, Uint8* stream, int len)
{
    sdl.wave.Fill(reinterpret_cast<Sint16*>(stream), len / int(sizeof(Sint16)),
                  sdl.tone_hz.load(std::memory_order_relaxed), sdl.sample_rate);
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

// A PulseAudio client that finds no server still makes its folders: one in
// the home folder (.config/pulse) and one in the temporary folder (pulse-*).
// So where no server is to be found, SDL is given its other back ends in
// its own order, unless SDL_AUDIODRIVER says which to take. The server is
// found where the client looks for it: PULSE_SERVER, the user's runtime
// folder, the system-wide socket.
bool PulseServerKnown()
{
    const char* server = std::getenv("PULSE_SERVER");
    if (server && *server) return true;
    struct stat st {};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && stat((std::string(runtime) + "/pulse/native").c_str(), &st) == 0) return true;
    return stat("/var/run/pulse/native", &st) == 0;
}

// False when no back end is left to try.
bool ChooseAudio()
{
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    if ((chosen && *chosen) || PulseServerKnown()) return true;
    std::string others;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const std::string name = SDL_GetAudioDriver(i);
        // dummy and disk are taken only when named: naming them here would choose them.
        if (name == "pulseaudio" || name == "dummy" || name == "disk") continue;
        others += (others.empty() ? "" : ",") + name;
    }
    if (others.empty()) return false;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, others.c_str());
    return true;
}

}  // namespace

void OpenSpeaker()
{
    sdl.speaker_tried = true;
    if (!ChooseAudio()) {
        std::fprintf(stderr, "pchost: no sound (no PulseAudio server, and SDL has no other audio back end); "
                             "the program goes on without it\n");
        return;
    }
    if (Hushed([](void*) { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 ? 1 : 0; })) {
        SDL_AudioSpec have{};
        sdl.audio = SDL_AudioDeviceID(Hushed(OpenDevice, &have));
        if (sdl.audio != 0) {
            sdl.sample_rate = have.freq;
            SDL_PauseAudioDevice(sdl.audio, 0);
            return;
        }
    }
    std::fprintf(stderr, "pchost: no sound (%s); the program goes on without it\n", Quoted(SDL_GetError()).c_str());
    // Without a device, nothing of the audio's: its threads (ALSA's watch for
    // new devices wakes ten times a second) would wake for nothing. Ended
    // once the window shows (it takes up to 100 ms): QuitUnusedAudio.
    sdl.audio_unused = true;
}

void QuitUnusedAudio()
{
    if (!sdl.audio_unused) return;
    sdl.audio_unused = false;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void CloseSpeaker()
{
    if (sdl.audio == 0) return;
    // Let a tone that just stopped ramp down instead of cutting it.
    SDL_Delay(30);
    SDL_CloseAudioDevice(sdl.audio);
    sdl.audio = 0;
}

void SpeakerTone(unsigned hz)
{
    sdl.tone_hz.store(hz, std::memory_order_relaxed);
    // The first tone opens the speaker, should the window not have shown yet.
    if (hz != 0 && !sdl.speaker_asked.load(std::memory_order_relaxed) && !sdl.speaker_asked.exchange(true))
        WakeVideo();
}

}  // namespace pc
