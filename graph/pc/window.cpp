// The window host: the PC model shown in an SDL2 window at 4:3, the speaker
// as an SDL audio square wave, keys from the window's keyboard.
//
// Single-threaded but for the audio callback. The host presents from inside
// the program's own calls (delay, kbhit, getch): frame() keeps a copy of the
// display memory and the DAC as they stand at that moment, so a presented
// picture is always a whole frame, and presents it at the display's rate.
#include <SDL.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graph/pc/host.hpp"
#include "graph/pc/machine.hpp"
#include "graph/pc/png.hpp"
#include "graph/pc/text_keys.hpp"

namespace pc {
namespace {

constexpr int LogicalHeight = 240;  // 200 rows shown at 4:3: each pixel 1.2 times as tall as wide

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
bool shown = false;

// The frame to show next: display memory and DAC at the program's last pause.
Byte snapshot[ScreenWidth * ScreenHeight];
DacTable snapshot_dac;
bool snapshot_new = false;
std::uint32_t argb[ScreenWidth * ScreenHeight];

long long start_ns = 0;
long long present_interval_ns = 1000000000LL / 60;
long long last_present_ns = 0;
bool slept_since_poll = false;
long long present_cost_ns = 1000000;  // how long a present takes, on average

void Frame();

// Test-only: PCHOST_WINDOW_STATS=FILE writes at close how many presents were
// made and how late each pause ended, for the window benchmark.
long long stats_presents = 0;
std::vector<long long> stats_late_ns;

long long NowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Runs f with standard error sent to /dev/null: the libraries below SDL
// (ALSA, Wayland) print their own lines while SDL probes for a device, and
// SDL reports what matters through SDL_GetError anyway.
template <class F>
auto Hushed(F f)
{
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
    auto result = f();
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    return result;
}

// --- the speaker ---------------------------------------------------------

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

void OpenAudio()
{
    if (Hushed([] { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; })) {
        SDL_AudioSpec want{}, have{};
        want.freq = 48000;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = FillAudio;
        audio = Hushed([&] { return SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE); });
        if (audio != 0) {
            sample_rate = have.freq;
            SDL_PauseAudioDevice(audio, 0);
            return;
        }
    }
    std::fprintf(stderr, "pchost: no sound (%s); the program goes on without it\n", SDL_GetError());
}

void CloseAudio()
{
    if (audio == 0) return;
    // Let a tone that just stopped ramp down instead of cutting it.
    SDL_Delay(30);
    SDL_CloseAudioDevice(audio);
    audio = 0;
}

// --- the picture ---------------------------------------------------------

int LargestScale()
{
    SDL_Rect usable{0, 0, 640, 480};
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable);
    // Leave room for the window's frame.
    const int scale = std::min((usable.w - 16) / ScreenWidth, (usable.h - 48) / LogicalHeight);
    return std::max(1, scale);
}

void Present()
{
    if (!shown) return;
    const long long begin = NowNs();
    if (snapshot_new) {
        std::uint32_t lut[256];
        for (int i = 0; i < 256; ++i)
            lut[i] = 0xFF000000u | std::uint32_t(Rgb8(snapshot_dac[i][0])) << 16 |
                     std::uint32_t(Rgb8(snapshot_dac[i][1])) << 8 | Rgb8(snapshot_dac[i][2]);
        for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) argb[i] = lut[snapshot[i]];
        SDL_UpdateTexture(texture, nullptr, argb, ScreenWidth * 4);
        snapshot_new = false;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect all{0, 0, ScreenWidth, LogicalHeight};
    SDL_RenderCopy(renderer, texture, nullptr, &all);
    SDL_RenderPresent(renderer);
    ++stats_presents;
    last_present_ns = NowNs();
    present_cost_ns += (last_present_ns - begin - present_cost_ns) / 8;
}

// Presents the newest frame once the display is ready for one. Within a
// pause, only if it ends before `deadline`, so that presenting never
// lengthens the pause; a frame that misses is replaced by the next one, but
// the picture is never held back for more than two display intervals.
void PresentIfDue(long long deadline = 0)
{
    if (!snapshot_new) return;
    const long long now = NowNs();
    const long long since = now - last_present_ns;
    if (since < present_interval_ns) return;
    if (deadline != 0 && now + present_cost_ns > deadline && since < 2 * present_interval_ns) return;
    Present();
}

void Hide()
{
    if (window && shown) SDL_HideWindow(window);
    shown = false;
}

// --- events ----------------------------------------------------------------

struct Extended {
    SDL_Keycode sym;
    Byte scan;
};
constexpr Extended extended[] = {
    {SDLK_UP, 72},     {SDLK_DOWN, 80},     {SDLK_LEFT, 75},     {SDLK_RIGHT, 77},  {SDLK_HOME, 71},
    {SDLK_END, 79},    {SDLK_PAGEUP, 73},   {SDLK_PAGEDOWN, 81}, {SDLK_INSERT, 82}, {SDLK_DELETE, 83},
    {SDLK_F1, 59},     {SDLK_F2, 60},       {SDLK_F3, 61},       {SDLK_F4, 62},     {SDLK_F5, 63},
    {SDLK_F6, 64},     {SDLK_F7, 65},       {SDLK_F8, 66},       {SDLK_F9, 67},     {SDLK_F10, 68},
    {SDLK_F11, 133},   {SDLK_F12, 134},
};

// The keys that give no text: control keys, the cursor, editing and function
// keys (0 + scan code), and Ctrl with a letter (its control code). Printable
// characters come as text input, in the keyboard's layout. A modifier alone gives nothing.
bool KeyOfKeyDown(SDL_Keycode sym, Uint16 mod, Byte& ch, Byte& scan)
{
    ch = 0;
    scan = 0;
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: ch = 13; return true;
    case SDLK_ESCAPE: ch = 27; return true;
    case SDLK_BACKSPACE: ch = 8; return true;
    case SDLK_TAB: ch = 9; return true;
    default: break;
    }
    for (const Extended& e : extended)
        if (e.sym == sym) {
            scan = e.scan;
            return true;
        }
    if ((mod & KMOD_CTRL) && sym >= SDLK_a && sym <= SDLK_z) {
        ch = Byte(sym - SDLK_a + 1);
        return true;
    }
    return false;
}

void HandleEvent(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT:
        RequestQuit(QuitWindow);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) RequestQuit(QuitWindow);
        else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            Present();
        break;
    case SDL_KEYDOWN: {
        const SDL_Keysym& k = e.key.keysym;
        if ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT)) {
            const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            break;
        }
        Byte ch = 0, scan = 0;
        if (KeyOfKeyDown(k.sym, k.mod, ch, scan)) QueueKey(ch, scan);
        break;
    }
    case SDL_TEXTINPUT:
        QueueText(e.text.text);
        break;
    default:
        break;
    }
}

void Pump(bool always = false)
{
    // Taking events costs a round trip to the display; a few per frame are plenty.
    static long long last_pump_ns = 0;
    const long long now = NowNs();
    if (QuitRequested()) Hide();
    if (!always && now - last_pump_ns < 2000000LL) return;
    last_pump_ns = now;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    if (QuitRequested()) Hide();  // the window goes at once; the program ends after its frame
}

// --- the host functions ------------------------------------------------------

// A real display only: SDL would otherwise settle for an offscreen driver
// that shows nothing. SDL_VIDEODRIVER, when set, is taken as it stands.
bool InitVideo(std::string& error)
{
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    bool ok = false;
    if (chosen && *chosen) {
        ok = Hushed([] { return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0; });
    } else {
        for (const char* driver : {"x11", "wayland"}) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
            if ((ok = Hushed([] { return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0; }))) break;
        }
    }
    if (ok) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    const std::string cause = (!x || !*x) && (!wl || !*wl) ? std::string("no display: DISPLAY and WAYLAND_DISPLAY are not set")
                                                           : std::string("cannot open the display: ") + SDL_GetError();
    error = "cannot open a window (" + cause + "); to run without one, set PCHOST=headless";
    return false;
}

bool Open(const Settings& s, std::string& error)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the layer handles SIGINT and SIGTERM itself
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Where OpenGL is drawn by the CPU (Mesa's llvmpipe: virtual machines,
    // Xvfb), waking a thread per core for one small scaled copy per present
    // costs more than it saves; two threads keep a present well inside a
    // 5 ms pause. Hardware drivers ignore it.
    setenv("LP_NUM_THREADS", "2", 0);
    if (!InitVideo(error)) return false;
    window = SDL_CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              ScreenWidth, LogicalHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window) renderer = SDL_CreateRenderer(window, -1, 0);  // no vsync: the program sets the pace
    if (renderer) texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                              ScreenWidth, ScreenHeight);
    if (!texture) {
        error = std::string("cannot open a window (") + SDL_GetError() + "); run with PCHOST=headless";
        SDL_Quit();
        window = nullptr;
        renderer = nullptr;
        return false;
    }
    SDL_RenderSetLogicalSize(renderer, ScreenWidth, LogicalHeight);
    if (s.integer_scale) SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    const int scale = LargestScale();
    SDL_SetWindowSize(window, ScreenWidth * scale, LogicalHeight * scale);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_SetWindowMinimumSize(window, ScreenWidth, LogicalHeight);
    SDL_DisplayMode dm{};
    if (SDL_GetCurrentDisplayMode(0, &dm) == 0 && dm.refresh_rate > 0)
        present_interval_ns = 1000000000LL / dm.refresh_rate;
    SDL_StartTextInput();
    OpenAudio();
    start_ns = NowNs();
    return true;
}

void Mode(Byte mode)
{
    if (mode == GraphicsMode && !QuitRequested()) {
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
        shown = true;
        Frame();
    } else if (mode != GraphicsMode) {
        Hide();
    }
}

void Frame()
{
    std::memcpy(snapshot, FramePicture(), sizeof snapshot);
    std::memcpy(snapshot_dac, Dac(), sizeof snapshot_dac);
    snapshot_new = true;
    // Presented from the pause that follows (or the next poll), so that the
    // cost of presenting falls inside the program's pause.
}

void Tone(unsigned hz) { tone_hz.store(hz, std::memory_order_relaxed); }

// Sleeps to a deadline on the monotonic clock, waking to present a frame
// that falls due and to take events.
// The timer wakes a sleeper some tens of microseconds late; the estimate of
// that lateness lets a pause end on its deadline instead of after it.
long long wake_late_ns = 50000;

void SleepUntil(long long target)
{
    const long long request = target - wake_late_ns;
    const timespec t{time_t(request / 1000000000LL), long(request % 1000000000LL)};
    int r;
    while ((r = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr)) == EINTR && !QuitRequested()) {
    }
    if (r == 0) {
        // Follows the usual lateness, not the odd long one: quick down, slow up.
        const long long late = NowNs() - request;
        wake_late_ns += late < wake_late_ns ? (late - wake_late_ns) / 4 : (late - wake_late_ns) / 64;
        wake_late_ns = std::clamp(wake_late_ns, 0LL, 500000LL);
    }
}

// Sleeps to a deadline on the monotonic clock, waking to present a frame
// that falls due and to take events.
void Sleep(unsigned ms)
{
    const long long deadline = NowNs() + (long long)ms * 1000000LL;
    slept_since_poll = true;
    for (;;) {
        Pump();
        PresentIfDue(deadline);
        const long long now = NowNs();
        if (now >= deadline) {
            stats_late_ns.push_back(now - deadline);
            return;
        }
        long long wake = std::min(deadline, now + 10000000LL);  // events at least every 10 ms
        if (snapshot_new && shown) wake = std::min(wake, std::max(now, last_present_ns + present_interval_ns));
        SleepUntil(wake);
        if (wake == deadline) {
            stats_late_ns.push_back(NowNs() - deadline);
            return;
        }
    }
}

void Poll()
{
    Pump();
    // A program that pauses is shown during its pauses; one that does not, here.
    if (!slept_since_poll) PresentIfDue();
    slept_since_poll = false;
}

void WaitInput()
{
    Present();  // what the program drew before it waits
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 10)) HandleEvent(e);
    Pump(true);
}

bool HasKeyboard() { return true; }

std::uint64_t NowMs() { return std::uint64_t((NowNs() - start_ns) / 1000000); }

void Close()
{
    if (const char* path = std::getenv("PCHOST_WINDOW_STATS"); path && *path)
        if (FILE* f = std::fopen(path, "w")) {
            std::fprintf(f, "presents %lld %lld\n", stats_presents, NowNs() - start_ns);
            for (long long late : stats_late_ns) std::fprintf(f, "%lld\n", late);
            std::fclose(f);
        }
    CloseAudio();
    Hide();
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    SDL_Quit();
}

}  // namespace

const Host WindowHost = {"sdl", Open, Mode, Frame, Present, Tone, Sleep, Poll, WaitInput, HasKeyboard, NowMs, Close};

}  // namespace pc
