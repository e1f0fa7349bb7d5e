// The video thread: it owns all of SDL's video (the window, its events and
// the picture), at the lowest scheduling class once the sound is open, so
// that whatever a present costs, it only ever takes time the program does
// not want. It makes the window (SDL's video is opened before it starts),
// shows the newest frame at most once a display interval and takes the
// window's events as they come: between presents it waits in SDL, for an
// event or the next present's time, and once no frame has come by then,
// for an event or a frame only.
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#include "graph/pc/os/process.hpp"
#include "graph/pc/hosts/sdl/sdl.hpp"
#include "graph/pc/present/present.hpp"

namespace pc {

namespace {

constexpr long long Never = std::numeric_limits<long long>::max();

WindowState& w = sdl.w;

// From before the connection is opened until the window is made.
std::optional<SessionBusOff> no_bus_started;

// Takes the window's events until `until_ns` (Never: until one comes), or
// at once those there are.
void TakeEvents(long long until_ns)
{
    SDL_Event e;
    const long long left = until_ns - NowNs();
    if (left > 0) {
        const int ms = until_ns == Never ? -1 : int(std::min<long long>((left + 999999) / 1000000, 1000000));
        if (!SDL_WaitEventTimeout(&e, ms)) return;
        HandleEvent(e, w);
    }
    while (!DisplayLost() && SDL_PollEvent(&e)) HandleEvent(e, w);
}

// A real display only: SDL would otherwise settle for an offscreen driver
// that shows nothing. SDL_VIDEODRIVER, when set, is taken as it stands;
// else X11 where DISPLAY names a server and Wayland where WAYLAND_DISPLAY
// does, so that the error named is the one of the display asked for. False
// as well when the connection was lost while it opened (DisplayLost).
bool InitVideo(std::string& error)
{
    // 1 opened, 0 refused, -1 lost on the way.
    const auto init = [](void*) {
        return Escapable([](void*) { return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0 ? 1 : 0; });
    };
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    const bool has_x = x && *x, has_wl = wl && *wl;
    if (has_x) WatchConnection();
    if (chosen && *chosen) {
        if (Hushed(init) > 0) return true;
        error = "cannot open a window (SDL_VIDEODRIVER=" + Quoted(chosen) + ": " + Quoted(SDL_GetError()) + ")";
    } else if (!has_x && !has_wl) {
        error = "cannot open a window (no display: DISPLAY and WAYLAND_DISPLAY are not set)";
    } else {
        std::string x_error;
        if (has_x) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
            if (Hushed(init) > 0) return true;
            x_error = "cannot connect to the X server at DISPLAY=" + Quoted(x);  // SDL says no more
        }
        if (has_wl && !DisplayLost()) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
            if (Hushed(init) > 0) return true;
        }
        const std::string why =
            has_x ? x_error : "cannot open the Wayland display " + Quoted(wl) + ": " + Quoted(SDL_GetError());
        error = "cannot open a window (" + why + ")";
    }
    error += "; to run without one, set PCHOST=headless";
    return false;
}

// The window, on the video thread, SDL's video opened (InitVideo): made at
// its size and place at once, hidden until the program asks for it.
bool Open(std::string& error)
{
    SDL_Rect usable{0, 0, 640, 480};
    SDL_GetDisplayUsableBounds(0, &usable);  // the display a centred window goes to
    const int scale = LargestScale(usable.w, usable.h);
    w.window = SDL_CreateWindow(ShownName(ProgramName()).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                LogicalWidth * scale, LogicalHeight * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (w.window) WatchDisplay(w.window);  // before the renderer, whose GL driver may crash on a dead connection
    std::string why;
    if (!w.window || !OpenPicture(w.window, sdl.integer_scale, why)) {
        error = "cannot open a window (" + (w.window ? why : Quoted(SDL_GetError())) +
                "); to run without one, set PCHOST=headless";
        if (DisplayLost()) return false;  // nothing of SDL's may be called again
        ClosePicture();
        if (w.window) SDL_DestroyWindow(w.window);
        w.window = nullptr;
        UnwatchDisplay();
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(w.window, LogicalWidth, LogicalHeight);
    const int display = SDL_GetWindowDisplayIndex(w.window);
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
        sdl.interval = 1000000000LL / mode.refresh_rate;
    WatchWindow(w.window);
    sdl.wake_event = SDL_RegisterEvents(1);
    SDL_StartTextInput();
    no_bus_started.reset();
    return !DisplayLost();
}

// The speaker, then the lowest scheduling class for the video thread: the
// sound's thread, started from here, keeps the normal one it inherits (a
// thread cannot raise its class again).
void OpenSound()
{
    OpenSpeaker();
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
}

// Until the program's thread stops it or the display goes away.
void Run()
{
    long long last_present = NowNs() - sdl.interval;
    bool waiting = false;  // a frame taken and not yet shown
    for (;;) {
        TakeEvents(0);
        if (DisplayLost()) return;
        bool show;
        long long asked;
        {
            std::lock_guard l(sdl.lock);
            if (sdl.stop) return;
            show = sdl.want_shown && !w.closed;
            asked = sdl.present_asked;
        }
        if (!sdl.speaker_tried && sdl.speaker_asked.load()) OpenSound();  // a tone before the window showed
        if (show && !w.shown) {
            SDL_ShowWindow(w.window);
            SDL_RaiseWindow(w.window);
            w.shown = w.redraw = true;
        } else if (!show) {
            HideWindow(w);
        }
        waiting = sdl.frames.Take() || waiting;
        const long long now = NowNs();
        VideoStep step = PlanVideo(now, waiting && w.shown, last_present, sdl.interval, Never);
        if (!waiting && step.wake == Never) {
            // Woken by the next frame; one published meanwhile is taken now.
            sdl.idle.store(true);
            if (sdl.frames.Take()) {
                sdl.idle.store(false);
                waiting = true;
                step = PlanVideo(now, w.shown, last_present, sdl.interval, Never);
            }
        }
        const bool asked_now = asked != sdl.present_done;
        if (step.present || asked_now || (w.redraw && w.shown)) {
            DrawPicture(w.window, sdl.frames.Front());
            sdl.presents.fetch_add(1, std::memory_order_relaxed);
            last_present = now;
            waiting = w.redraw = false;
            if (DisplayLost()) return;
            if (asked_now) {
                std::lock_guard l(sdl.lock);
                sdl.present_done = asked;
            }
            sdl.to_program.notify_all();
            // The sound opens once the window shows its first picture, so
            // that the window does not wait for it.
            if (w.shown && !sdl.speaker_tried) OpenSound();
            else if (w.shown) QuitUnusedAudio();
            continue;
        }
        TakeEvents(step.wake);
    }
}

void Main()
{
    MarkVideoThread();
    pthread_setname_np(pthread_self(), "pchost-video");
    std::string error;
    const bool ok = Open(error);
    {
        std::lock_guard l(sdl.lock);
        sdl.opened = ok;
        sdl.open_error = error;
        sdl.open_done = true;
    }
    sdl.to_program.notify_all();
    if (!ok) return;
    Run();
    if (DisplayLost()) return;  // nothing of SDL's may be called again
    CloseSpeaker();
    HideWindow(w);
    ClosePicture();
    SDL_DestroyWindow(w.window);
    w.window = nullptr;
    UnwatchDisplay();
    SDL_Quit();
    {
        std::lock_guard l(sdl.lock);
        sdl.finished = true;
    }
    sdl.to_program.notify_all();
}

// Waits on the program's thread until `done`, the display is lost or
// timeout_ns has passed.
template <class Done>
bool AwaitVideo(Done done, long long timeout_ns)
{
    const long long until = NowNs() + timeout_ns;
    std::unique_lock l(sdl.lock);
    while (!done() && !DisplayLost() && NowNs() < until) sdl.to_program.wait_for(l, std::chrono::milliseconds(10));
    return done();
}

}  // namespace

void WakeVideo()
{
    // A wake-up goes through the X connection: none once it is lost.
    if (DisplayLost()) return;
    SDL_Event e{};
    e.type = sdl.wake_event;
    if (sdl.wake_event != 0 && sdl.wake_event != Uint32(-1)) SDL_PushEvent(&e);
}

// SDL's video is opened here, on the program's thread, before any other
// thread runs: once a second thread exists, the C library locks every
// character read, and opening reads the locale's compose table (half a
// megabyte) a character at a time, which then takes four times as long.
// The window is made on the video thread.
bool StartVideo(const Settings& settings, std::string& error)
{
    sdl.integer_scale = settings.integer_scale;
    sdl.opened = sdl.open_done = sdl.finished = sdl.stop = sdl.want_shown = false;
    no_bus_started.emplace();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the layer handles SIGINT and SIGTERM itself
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the window's surface as the display has it
    // Signals go to the program's thread, so that they cut its pause short:
    // the threads SDL, the video thread and the GL driver start inherit the
    // mask; one that comes meanwhile waits until the mask is given back.
    sigset_t signals, before;
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, &before);
    const bool initialised = InitVideo(error);
    if (initialised) sdl.thread = std::thread(Main);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    const bool opened = initialised && AwaitVideo([] { return sdl.open_done; }, std::numeric_limits<long long>::max() / 2);
    if (DisplayLost()) {
        // Lost while it opened: the video thread, if any, stays where the
        // loss found it, inside the display's libraries, whose exit code
        // would call into the dead connection again; the run ends with the
        // line the caller prints.
        if (sdl.thread.joinable()) sdl.thread.detach();
        error = "the display went away (" + LostReason() + ")";
        // Registered now, last, so that at exit it runs before the handlers
        // the display's libraries registered while it opened.
        std::atexit([] {
            std::fflush(nullptr);
            _exit(2);
        });
        return false;
    }
    no_bus_started.reset();
    if (opened && !sdl.opened) {
        sdl.thread.join();
        error = sdl.open_error;
    }
    return opened && sdl.opened;
}

void ShowWindow(bool show)
{
    {
        std::lock_guard l(sdl.lock);
        sdl.want_shown = show;
    }
    WakeVideo();
}

void PresentNow()
{
    long long asked;
    {
        std::lock_guard l(sdl.lock);
        asked = ++sdl.present_asked;
    }
    WakeVideo();
    AwaitVideo([asked] { return sdl.present_done >= asked; }, 1000000000LL);
}

void StopVideo()
{
    if (!sdl.thread.joinable()) return;
    {
        std::lock_guard l(sdl.lock);
        sdl.stop = true;
    }
    WakeVideo();
    if (AwaitVideo([] { return sdl.finished; }, 2000000000LL)) sdl.thread.join();
    else sdl.thread.detach();  // stuck in a display that went away: the process ends around it
}

}  // namespace pc
