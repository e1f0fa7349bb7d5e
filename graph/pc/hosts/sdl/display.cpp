// The window host when its display goes away: the X server ends (or closes
// the connection, as `xdotool windowkill` has it do), or another client
// destroys the window, at any moment from the first connection on. Xlib's
// own handlers would print five lines and end the process with status 1
// from the video thread (whose exit would then wait on the locks the loss
// left taken), and anything after them would call into the dead connection
// again. Here the loss is noted, the video thread makes no further call into
// it, and the program's thread ends the run with one line and status 2, its
// exit handler and trace included.
//
// SDL loads Xlib itself; the handlers are installed through that same
// library before SDL opens its connection, so SDL's own error handler, put
// in place when it connects, passes on to them, and nothing of Xlib is
// linked in. The GL driver talks to the server through xcb as well and,
// when a reply never comes, may follow a null pointer: a crash on the video
// thread once the connection has failed counts as the loss.
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif
#include <dlfcn.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "graph/pc/hosts/sdl/sdl.hpp"

namespace pc {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// Process-wide, fixed once installed: kept out of SdlState, whose reset must
// not unhook them from a library that stays loaded.
pthread_t video_thread;
std::atomic<bool> video_thread_known{false};
// While the program's thread opens the connection (Escapable): where a loss
// met on it goes.
std::atomic<sigjmp_buf*> escape{nullptr};
pthread_t escaping;
void* xlib = nullptr;  // the libX11 SDL loads, held so that the handlers stay valid
int (*next_handler)(Display*, XErrorEvent*) = nullptr;
struct sigaction crash_before[3];
constexpr int CrashSignals[3] = {SIGSEGV, SIGBUS, SIGABRT};

void NoteLoss(const char (&why)[sizeof SdlState::reason])
{
    if (sdl.claimed.test_and_set()) return;
    std::memcpy(sdl.reason, why, sizeof sdl.reason);  // both the same size, both ended
    sdl.lost.store(true, std::memory_order_release);
}

// The video thread never returns into the dead connection: it waits here
// until the program's thread has ended the run. The program's thread,
// opening the connection, leaves the display's libraries from here and
// ends the run itself as at any other loss. Another thread that meets it
// ends the run at once.
[[noreturn]] void Park()
{
    if (sigjmp_buf* to = escape.load(); to && pthread_equal(pthread_self(), escaping)) siglongjmp(*to, 1);
    if (video_thread_known && pthread_equal(pthread_self(), video_thread))
        for (;;) pause();
    const char* head = "pchost: the display went away (";
    const char* tail = ")\n";
    for (const char* part : {head, static_cast<const char*>(sdl.reason), tail})
        if (write(STDERR_FILENO, part, std::strlen(part)) < 0) break;
    _exit(2);
}

int OnError(Display* d, XErrorEvent* e)
{
    // While the window opens its id is not known yet, and the only windows
    // the requests name are its own (SDL keeps the errors of its probes of
    // other windows to itself): any window that is gone then is it.
    const bool window_gone = e->error_code == BadWindow || e->error_code == BadDrawable;
    const bool ours = sdl.x_window != 0 ? e->resourceid == sdl.x_window : sdl.opening.load();
    if (window_gone && ours) LoseDisplay("another program destroyed the window");
    // Once the window is gone, the requests still under way fail as well.
    if (DisplayLost()) return 0;
    return next_handler ? next_handler(d, e) : 0;
}

int OnIoError(Display*)
{
    Unhush();  // before the loss is seen: the program's thread is to say it
    NoteLoss(sdl.io_reason);
    WakeProgram();
    Park();
}

bool ConnectionFailed()
{
    if (DisplayLost()) return true;
    using HasError = int (*)(void*);
    const auto has_error = reinterpret_cast<HasError>(sdl.xcb_has_error);
    return has_error && sdl.x_connection && has_error(sdl.x_connection) != 0;
}

void OnCrash(int signo, siginfo_t*, void*)
{
    if (ConnectionFailed()) {
        Unhush();
        NoteLoss(sdl.io_reason);
        Park();  // the program's thread looks at DisplayLost often: no wake needed
    }
    // Not the display's: as if this handler were not there. The fault
    // happens again on return, or abort raises again, under the old action.
    for (int i = 0; i < 3; ++i)
        if (CrashSignals[i] == signo) sigaction(signo, &crash_before[i], nullptr);
}
#endif

}  // namespace

void WatchConnection()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    const char* name = std::getenv("DISPLAY");
    std::snprintf(sdl.io_reason, sizeof sdl.io_reason, "the connection to the X server %s was lost",
                  Quoted(name ? name : "").c_str());
    sdl.opening = true;
    if (xlib) return;  // installed already: the handlers stay
    xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!xlib) return;
    using SetError = int (*(*)(int (*)(Display*, XErrorEvent*)))(Display*, XErrorEvent*);
    using SetIoError = int (*(*)(int (*)(Display*)))(Display*);
    const auto set_error = reinterpret_cast<SetError>(dlsym(xlib, "XSetErrorHandler"));
    const auto set_io_error = reinterpret_cast<SetIoError>(dlsym(xlib, "XSetIOErrorHandler"));
    if (!set_error || !set_io_error) return;
    next_handler = set_error(OnError);
    set_io_error(OnIoError);
#endif
}

int Escapable(int (*f)(void*), void* arg)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    // Only C frames (SDL's, Xlib's) lie between here and the handler that
    // jumps back: nothing is left undone by the jump but the libraries'
    // own state, which is abandoned.
    sigjmp_buf jump;
    if (sigsetjmp(jump, 0) != 0) {
        escape = nullptr;
        return -1;
    }
    escaping = pthread_self();
    escape.store(&jump);
    const int result = f(arg);
    escape = nullptr;
    return result;
#else
    return f(arg);
#endif
}

void MarkVideoThread()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    video_thread = pthread_self();
    video_thread_known = true;
#endif
}

void WatchDisplay(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    sdl.x_display = info.info.x11.display;
    if (void* xlib_xcb = dlopen("libX11-xcb.so.1", RTLD_NOW | RTLD_LOCAL))
        if (void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL)) {
            using GetConnection = void* (*)(Display*);
            const auto get = reinterpret_cast<GetConnection>(dlsym(xlib_xcb, "XGetXCBConnection"));
            sdl.xcb_has_error = dlsym(xcb, "xcb_connection_has_error");
            if (get) sdl.x_connection = get(info.info.x11.display);
        }
    struct sigaction crash {};
    crash.sa_sigaction = OnCrash;
    crash.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&crash.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(CrashSignals[i], &crash, &crash_before[i]);
#else
    (void)window;
#endif
}

void WatchWindow(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    sdl.x_window = info.info.x11.window;
    sdl.opening = false;
    // DestroyNotify for the window comes as a window-manager event.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
    (void)window;
#endif
}

bool HasWindowManager()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!xlib || !sdl.x_display) return true;  // not X11: a compositor manages every window
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    const auto intern = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
    const auto get = reinterpret_cast<GetProperty>(dlsym(xlib, "XGetWindowProperty"));
    const auto free = reinterpret_cast<Free>(dlsym(xlib, "XFree"));
    if (!intern || !get || !free) return true;
    auto* d = static_cast<Display*>(sdl.x_display);
    // A window manager that follows the common hints names its window here.
    const Atom check = intern(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    const bool has = get(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &n, &after, &data) ==
                         Success &&
                     type == XA_WINDOW && n == 1;
    if (data) free(data);
    return has;
#else
    return true;
#endif
}

void UnwatchDisplay()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!sdl.x_display) return;
    for (int i = 0; i < 3; ++i) sigaction(CrashSignals[i], &crash_before[i], nullptr);
    sdl.x_connection = nullptr;
    sdl.x_display = nullptr;
    sdl.x_window = 0;
    sdl.opening = false;
#endif
}

bool IsWindowGone(const SDL_Event& e)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = e.syswm.msg->msg.x11.event;
    return x.type == DestroyNotify && x.xdestroywindow.window == sdl.x_window;
#else
    (void)e;
    return false;
#endif
}

// Without a session bus's address, D-Bus (which SDL and the libraries below
// it use, for the screen saver and input methods) looks for the user's bus
// socket and, where there is none, starts one (dbus-launch --autolaunch),
// whose daemon outlives the program and writes to the home folder. While
// the window opens, the process's own address names no transport, so that
// the connections fail at once; afterwards the environment is as it was,
// for the program's children. Only the video thread runs then: the program's
// waits for it.
SessionBusOff::SessionBusOff()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (address && *address) return;
    if (runtime && *runtime && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0) return;
    set_ = setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1) == 0;
    was_empty_ = address != nullptr;
}

SessionBusOff::~SessionBusOff()
{
    if (!set_) return;
    if (was_empty_) setenv("DBUS_SESSION_BUS_ADDRESS", "", 1);
    else unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

bool DisplayLost() { return sdl.lost.load(std::memory_order_acquire); }

std::string LostReason() { return DisplayLost() ? sdl.reason : ""; }

void LoseDisplay(const char* why)
{
    if (sdl.claimed.test_and_set()) return;
    std::snprintf(sdl.reason, sizeof sdl.reason, "%s", why);
    sdl.lost.store(true, std::memory_order_release);
    WakeProgram();
}

}  // namespace pc
