// The window host's speaker: a square wave through waveOut, in a few short
// buffers that a thread of its own refills as each one is played.
#include <cstdio>
#include <string>
#include <vector>

#include "graph/pc/core/host.hpp"
#include "graph/pc/hosts/win32/win32.hpp"

namespace pc {
namespace {

// Plays a square wave at whatever pitch win.tone_hz holds. OpenSpeaker queues silent buffers and
// starts the thread that runs Play; waveOut then sets win.audio_event as it finishes a buffer, and
// Play refills and requeues it. SpeakerTone just stores a number, so a new pitch is heard after
// the buffers already queued. CloseSpeaker undoes this in order: silence, thread, buffers, device.
constexpr int SampleRate = 48000;
constexpr int BufferSamples = 480;  // 10 ms
constexpr int Buffers = 4;          // so about 40 ms from a tone asked to its sound

WAVEHDR headers[Buffers];
std::vector<short> samples[Buffers];

void Fill(short* out, int n) { win.wave.Fill(out, n, win.tone_hz.load(std::memory_order_relaxed), SampleRate); }

void Play()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    while (!win.audio_stop.load()) {
        // The event resets itself and may stand for several finished buffers, so every header is
        // checked after a wake. The 100 ms limit lets the loop look at audio_stop even if no
        // buffer ends.
        WaitForSingleObject(win.audio_event, 100);
        for (WAVEHDR& h : headers) {
            if (!(h.dwFlags & WHDR_DONE)) continue;
            Fill(reinterpret_cast<short*>(h.lpData), BufferSamples);
            waveOutWrite(win.audio, &h, sizeof h);
        }
    }
}

void NoSound(const std::string& why) { Say("no sound (" + why + "); the program goes on without it"); }

}  // namespace

void OpenSpeaker()
{
    if (waveOutGetNumDevs() == 0) return NoSound("no audio output device");
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = SampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = SampleRate * 2;
    win.audio_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    const MMRESULT r = waveOutOpen(&win.audio, WAVE_MAPPER, &format, DWORD_PTR(win.audio_event), 0, CALLBACK_EVENT);
    if (r != MMSYSERR_NOERROR) {
        wchar_t text[MAXERRORLENGTH] = {};
        waveOutGetErrorTextW(r, text, MAXERRORLENGTH);
        char utf8[4 * MAXERRORLENGTH] = {};
        WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
        win.audio = nullptr;
        CloseHandle(win.audio_event);
        win.audio_event = nullptr;
        return NoSound(Quoted(utf8));
    }
    // The silent buffers start the cycle: Play refills a header once the device has marked it
    // done.
    for (int i = 0; i < Buffers; ++i) {
        samples[i].assign(BufferSamples, 0);
        headers[i] = {};
        headers[i].lpData = reinterpret_cast<LPSTR>(samples[i].data());
        headers[i].dwBufferLength = BufferSamples * sizeof(short);
        waveOutPrepareHeader(win.audio, &headers[i], sizeof headers[i]);
        waveOutWrite(win.audio, &headers[i], sizeof headers[i]);
    }
    win.audio_stop = false;
    win.audio_thread = std::thread(Play);
}

void CloseSpeaker()
{
    // Without an open device no thread was started, so there is nothing to join.
    if (!win.audio) return;
    win.tone_hz = 0;
    Sleep(Buffers * 10 + 10);  // a tone that just stopped ramps down instead of being cut
    win.audio_stop = true;
    SetEvent(win.audio_event);
    win.audio_thread.join();
    // The reset hands back buffers still queued; a queued header cannot be unprepared.
    waveOutReset(win.audio);
    for (WAVEHDR& h : headers) waveOutUnprepareHeader(win.audio, &h, sizeof h);
    waveOutClose(win.audio);
    CloseHandle(win.audio_event);
    win.audio = nullptr;
    win.audio_event = nullptr;
}

void SpeakerTone(unsigned hz) { win.tone_hz.store(hz, std::memory_order_relaxed); }

}  // namespace pc
