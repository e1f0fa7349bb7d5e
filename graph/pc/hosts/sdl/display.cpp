// The window host when its display goes away: the X server ends (or closes
// the connection, as `xdotool windowkill` has it do), or another client
// destroys the window. Xlib's own handlers would print five lines and end
// the process with status 1, and anything after them would call into the
// dead connection again. Here the loss is noted, the video thread makes no
// further call into it, and the program's thread ends the run at its next
// call with one line and status 2, its exit handler and trace included.
//
// SDL loads Xlib itself and installs only an error handler of its own (which
// ends in Xlib's); the handlers here are installed through the library SDL
// loaded, after SDL's, so nothing of Xlib is linked in.
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "graph/pc/hosts/sdl/sdl.hpp"

namespace pc {
namespace {

std::atomic<bool> lost{false};
std::atomic_flag claimed = ATOMIC_FLAG_INIT;
char reason[128];

#if defined(SDL_VIDEO_DRIVER_X11)
Window x_window = 0;
pthread_t video_thread;
int (*sdl_handler)(Display*, XErrorEvent*) = nullptr;

int OnError(Display* d, XErrorEvent* e)
{
    const bool window_gone = e->error_code == BadWindow || e->error_code == BadDrawable;
    if (window_gone && e->resourceid == x_window) LoseDisplay("another program destroyed the window");
    // Once the window is gone, the requests still under way fail as well.
    if (DisplayLost()) return 0;
    return sdl_handler ? sdl_handler(d, e) : 0;
}

int OnIoError(Display*)
{
    char what[96];
    const char* name = std::getenv("DISPLAY");
    std::snprintf(what, sizeof what, "the connection to the X server %s was lost", name ? name : "");
    LoseDisplay(what);
    // Xlib ends the process as soon as this returns. The video thread stays
    // here instead until the program's thread has ended the run.
    if (pthread_equal(pthread_self(), video_thread))
        for (;;) pause();
    // Another thread reached the dead connection while the run ends.
    const std::string line = "pchost: the display went away (" + std::string(reason) + ")\n";
    if (write(STDERR_FILENO, line.data(), line.size()) < 0) {
    }
    _exit(2);
}
#endif

}  // namespace

void WatchDisplay(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    using SetError = int (*(*)(int (*)(Display*, XErrorEvent*)))(Display*, XErrorEvent*);
    using SetIoError = int (*(*)(int (*)(Display*)))(Display*);
    const auto set_error = reinterpret_cast<SetError>(dlsym(xlib, "XSetErrorHandler"));
    const auto set_io_error = reinterpret_cast<SetIoError>(dlsym(xlib, "XSetIOErrorHandler"));
    dlclose(xlib);  // SDL holds it loaded
    if (!set_error || !set_io_error) return;
    x_window = info.info.x11.window;
    video_thread = pthread_self();
    sdl_handler = set_error(OnError);
    set_io_error(OnIoError);
    // DestroyNotify for the window comes as a window-manager event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
    (void)window;
#endif
}

bool IsWindowGone(const SDL_Event& e)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = e.syswm.msg->msg.x11.event;
    return x.type == DestroyNotify && x.xdestroywindow.window == x_window;
#else
    (void)e;
    return false;
#endif
}

bool DisplayLost() { return lost.load(std::memory_order_acquire); }

std::string LostReason() { return DisplayLost() ? reason : ""; }

void LoseDisplay(const char* why)
{
    if (claimed.test_and_set()) return;
    std::snprintf(reason, sizeof reason, "%s", why);
    lost.store(true, std::memory_order_release);
    WakeProgram();
}

}  // namespace pc
