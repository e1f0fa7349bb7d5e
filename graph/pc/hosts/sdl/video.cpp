// The video thread: it owns all of SDL's video (the window, its events and
// the picture), at the lowest scheduling class, so that whatever a present
// costs, it only ever takes time the program does not want. It opens the
// window, shows the newest frame at most once a display interval and takes
// the window's events as they come: between presents it waits in SDL, for
// an event or the next present's time, and not at all while no frame waits.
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
// does, so that the error named is the one of the display asked for.
bool InitVideo(std::string& error)
{
    const auto init = [](void*) { return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0 ? 1 : 0; };
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    const bool has_x = x && *x, has_wl = wl && *wl;
    if (has_x) WatchConnection();
    if (chosen && *chosen) {
        if (Hushed(init)) return true;
        error = "cannot open a window (SDL_VIDEODRIVER=" + Quoted(chosen) + ": " + Quoted(SDL_GetError()) + ")";
    } else if (!has_x && !has_wl) {
        error = "cannot open a window (no display: DISPLAY and WAYLAND_DISPLAY are not set)";
    } else {
        std::string x_error;
        if (has_x) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
            if (Hushed(init)) return true;
            x_error = "cannot connect to the X server at DISPLAY=" + Quoted(x);  // SDL says no more
        }
        if (has_wl && !DisplayLost()) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
            if (Hushed(init)) return true;
        }
        const std::string why =
            has_x ? x_error : "cannot open the Wayland display " + Quoted(wl) + ": " + Quoted(SDL_GetError());
        error = "cannot open a window (" + why + ")";
    }
    error += "; to run without one, set PCHOST=headless";
    return false;
}

bool Open(std::string& error)
{
    std::optional<SessionBusOff> no_bus_started(std::in_place);  // until the sound's thread starts
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the layer handles SIGINT and SIGTERM itself
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the window's surface as the display has it
    if (!InitVideo(error)) return false;
    w.window = SDL_CreateWindow(ShownName(ProgramName()).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                LogicalWidth, LogicalHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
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
    SDL_Rect usable{0, 0, 640, 480};
    const int display = SDL_GetWindowDisplayIndex(w.window);
    SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable);
    const int scale = LargestScale(usable.w, usable.h);
    SDL_SetWindowSize(w.window, LogicalWidth * scale, LogicalHeight * scale);
    SDL_SetWindowPosition(w.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_SetWindowMinimumSize(w.window, LogicalWidth, LogicalHeight);
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
        sdl.interval = 1000000000LL / mode.refresh_rate;
    WatchWindow(w.window);
    sdl.wake_event = SDL_RegisterEvents(1);
    SDL_StartTextInput();
    no_bus_started.reset();
    OpenSpeaker();
    return !DisplayLost();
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
        if (show && !w.shown) {
            SDL_ShowWindow(w.window);
            SDL_RaiseWindow(w.window);
            w.shown = w.redraw = true;
        } else if (!show) {
            HideWindow(w);
        }
        waiting = sdl.frames.Take() || waiting;
        if (!waiting) {
            // Woken by the next frame; one published meanwhile is taken now.
            sdl.idle.store(true);
            if (sdl.frames.Take()) {
                sdl.idle.store(false);
                waiting = true;
            }
        }
        const long long now = NowNs();
        const VideoStep step = PlanVideo(now, waiting && w.shown, last_present, sdl.interval, Never);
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
            if (w.shown) QuitUnusedAudio();
            continue;
        }
        TakeEvents(step.wake);
    }
}

void Main()
{
    // Signals go to the program's thread, so that they cut its pause short;
    // the threads SDL and the GL driver start from here inherit the mask.
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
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
    // From here on at the lowest class; the sound thread, started above,
    // keeps the normal one.
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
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

bool StartVideo(const Settings& settings, std::string& error)
{
    sdl.integer_scale = settings.integer_scale;
    sdl.opened = sdl.open_done = sdl.finished = sdl.stop = sdl.want_shown = false;
    sdl.thread = std::thread(Main);
    if (!AwaitVideo([] { return sdl.open_done; }, std::numeric_limits<long long>::max() / 2) || DisplayLost()) {
        // Lost while it opened: the video thread stays where the loss found
        // it, inside the display's libraries, whose exit code would call
        // into the dead connection again; the run ends with the line the
        // caller prints.
        sdl.thread.detach();
        error = "the display went away (" + LostReason() + ")";
        // Registered now, last, so that at exit it runs before the handlers
        // the display's libraries registered while it opened.
        std::atexit([] {
            std::fflush(nullptr);
            _exit(2);
        });
        return false;
    }
    if (!sdl.opened) {
        sdl.thread.join();
        error = sdl.open_error;
    }
    return sdl.opened;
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
