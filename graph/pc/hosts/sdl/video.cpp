// The video thread: it owns all of SDL's video (the window, its events and
// the picture), at the lowest scheduling class, so that whatever a present
// costs, it only ever takes time the program does not want. It opens the
// window, shows the newest frame at most once a display interval and takes
// the window's events every few milliseconds.
#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "graph/pc/core/internal.hpp"
#include "graph/pc/hosts/sdl/sdl.hpp"
#include "graph/pc/present/present.hpp"

namespace pc {

std::atomic<long long> presents{0};

namespace {

constexpr long long EventsEvery = 4000000;  // ns

std::thread thread;
bool integer_scale = false;

// Between the threads, under `lock`.
std::mutex lock;
std::condition_variable to_video, to_program;
bool opened = false, open_done = false, finished = false;
std::string open_error;
bool want_shown = false, stop = false;
long long present_asked = 0, present_done = 0;

// The video thread's own.
WindowState w;
SDL_Window*& window = w.window;
long long interval = 1000000000LL / 60;

void Wait(std::unique_lock<std::mutex>& l, long long until_ns)
{
    const auto until = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(until_ns));
    to_video.wait_until(
        l, until, [] { return stop || present_asked != present_done || (want_shown && !w.closed) != w.shown; });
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
    if (chosen && *chosen) {
        if (Hushed(init)) return true;
        error = std::string("cannot open a window (SDL_VIDEODRIVER=") + chosen + ": " + SDL_GetError() + ")";
    } else if (!has_x && !has_wl) {
        error = "cannot open a window (no display: DISPLAY and WAYLAND_DISPLAY are not set)";
    } else {
        std::string x_error;
        if (has_x) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
            if (Hushed(init)) return true;
            x_error = std::string("cannot connect to the X server at DISPLAY=") + x;  // SDL says no more
        }
        if (has_wl) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
            if (Hushed(init)) return true;
        }
        error = "cannot open a window (" +
                (has_x ? x_error : std::string("cannot open the Wayland display ") + wl + ": " + SDL_GetError()) + ")";
    }
    error += "; to run without one, set PCHOST=headless";
    return false;
}

bool Open(std::string& error)
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the layer handles SIGINT and SIGTERM itself
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the window's surface as the display has it
    if (!InitVideo(error)) return false;
    window = SDL_CreateWindow(ProgramName().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              LogicalWidth, LogicalHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    std::string why;
    if (!window || !OpenPicture(window, integer_scale, why)) {
        error = "cannot open a window (" + (window ? why : std::string(SDL_GetError())) +
                "); to run without one, set PCHOST=headless";
        ClosePicture();
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        SDL_Quit();
        return false;
    }
    SDL_Rect usable{0, 0, 640, 480};
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable);
    const int scale = LargestScale(usable.w, usable.h);
    SDL_SetWindowSize(window, LogicalWidth * scale, LogicalHeight * scale);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_SetWindowMinimumSize(window, LogicalWidth, LogicalHeight);
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
        interval = 1000000000LL / mode.refresh_rate;
    SDL_StartTextInput();
    WatchDisplay(window);
    OpenSpeaker();
    return true;
}

// Until the program's thread stops it or the display goes away.
void Run()
{
    long long last_present = NowNs() - interval, next_events = 0;
    bool waiting = false;  // a frame taken and not yet shown
    for (;;) {
        long long now = NowNs();
        if (now >= next_events) {
            SDL_Event e;
            while (!DisplayLost() && SDL_PollEvent(&e)) HandleEvent(e, w);
            next_events = now + EventsEvery;
        }
        if (DisplayLost()) return;
        bool show;
        long long asked;
        {
            std::lock_guard l(lock);
            if (stop) return;
            show = want_shown && !w.closed;
            asked = present_asked;
        }
        if (show && !w.shown) {
            SDL_ShowWindow(window);
            SDL_RaiseWindow(window);
            w.shown = w.redraw = true;
        } else if (!show) {
            HideWindow(w);
        }
        waiting = frames.Take() || waiting;
        now = NowNs();
        const VideoStep step = PlanVideo(now, waiting && w.shown, last_present, interval, next_events);
        const bool asked_now = asked != present_done;
        if (step.present || asked_now || (w.redraw && w.shown)) {
            DrawPicture(window, frames.Front());
            presents.fetch_add(1, std::memory_order_relaxed);
            last_present = now;
            waiting = w.redraw = false;
            if (DisplayLost()) return;
            if (asked_now) {
                std::lock_guard l(lock);
                present_done = asked;
            }
            to_program.notify_all();
            continue;
        }
        std::unique_lock l(lock);
        Wait(l, step.wake);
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
        std::lock_guard l(lock);
        opened = ok;
        open_error = error;
        open_done = true;
    }
    to_program.notify_all();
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
    SDL_DestroyWindow(window);
    window = nullptr;
    SDL_Quit();
    {
        std::lock_guard l(lock);
        finished = true;
    }
    to_program.notify_all();
}

// Waits on the program's thread until `done`, the display is lost or
// timeout_ns has passed.
template <class Done>
bool AwaitVideo(Done done, long long timeout_ns)
{
    const long long until = NowNs() + timeout_ns;
    std::unique_lock l(lock);
    while (!done() && !DisplayLost() && NowNs() < until) to_program.wait_for(l, std::chrono::milliseconds(10));
    return done();
}

}  // namespace

bool StartVideo(const Settings& settings, std::string& error)
{
    integer_scale = settings.integer_scale;
    opened = open_done = finished = stop = want_shown = false;
    // Where OpenGL is drawn by the CPU (Mesa's llvmpipe), the renderer made
    // to find that out would start a thread per core; two are plenty.
    // Hardware drivers ignore it.
    setenv("LP_NUM_THREADS", "2", 0);
    thread = std::thread(Main);
    {
        std::unique_lock l(lock);
        to_program.wait(l, [] { return open_done; });
    }
    if (!opened) {
        thread.join();
        error = open_error;
    }
    return opened;
}

void ShowWindow(bool show)
{
    {
        std::lock_guard l(lock);
        want_shown = show;
    }
    to_video.notify_all();
}

void PresentNow()
{
    long long asked;
    {
        std::lock_guard l(lock);
        asked = ++present_asked;
    }
    to_video.notify_all();
    AwaitVideo([asked] { return present_done >= asked; }, 1000000000LL);
}

void StopVideo()
{
    if (!thread.joinable()) return;
    {
        std::lock_guard l(lock);
        stop = true;
    }
    to_video.notify_all();
    if (AwaitVideo([] { return finished; }, 2000000000LL)) thread.join();
    else thread.detach();  // stuck in a display that went away: the process ends around it
}

}  // namespace pc
