/*
 * Runs a private Xvfb and acts as a second client on it, next to the program under test. Start
 * launches the server and opens the connection that the window calls work through, so it must
 * succeed before them. WaitForWindow turns a title into the window id that the others take. Keys
 * go another way, through xdotool, which connects by the display's name. Stop drops the connection
 * first and then ends the server.
 */
#include "tests/xserver.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/run_program.hpp"

extern char** environ;

namespace {

Display* Dpy(void* d) { return static_cast<Display*>(d); }

bool Exists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Searches depth first and returns the first viewable window with this title, or 0, which is no
// valid window id. A window that has the title but is not yet viewable does not count, so a caller
// can poll until it is shown.
unsigned long Find(Display* dpy, Window w, const std::string& title)
{
    char* name = nullptr;
    if (XFetchName(dpy, w, &name) && name) {
        const bool match = title == name;
        XFree(name);
        XWindowAttributes a{};
        if (match && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable) return w;
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    unsigned long found = 0;
    if (XQueryTree(dpy, w, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !found; ++i) found = Find(dpy, children[i], title);
        if (children) XFree(children);
    }
    return found;
}

}  // namespace

XServer::~XServer() { Stop(); }

void XServer::Stop()
{
    // The connection is dropped, not closed through Xlib, which would wait
    // for a server that may be stuck (the Display is left behind).
    if (display_) close(ConnectionNumber(Dpy(display_)));
    display_ = nullptr;
    if (pid_ > 0) {
        // A server that does not end within 3 s of SIGTERM is killed: the
        // tests must not hang on it.
        kill(pid_, SIGTERM);
        const double deadline = Seconds() + 3;
        // waitpid gives 0 while the server still runs; any other result means that it has been
        // reaped or is no child to wait for.
        while (waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (Seconds() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                break;
            }
            usleep(10000);
        }
    }
    // With both members reset, a second Stop, such as the destructor's, does nothing and cannot
    // signal a process that has since got the same id.
    pid_ = -1;
}

bool XServer::Start(std::string& error, const std::string& screen_size)
{
    const char* xvfb = "/usr/bin/Xvfb";
    if (!Exists(xvfb)) {
        error = "Xvfb is not installed (Debian package xvfb)";
        return false;
    }
    // The process id spreads test processes that run at once over 90 to 489: id 12345 starts at 90
    // + 345 = 435. The loop then steps past numbers in use.
    int n = 90 + int(getpid() % 400);
    while (Exists("/tmp/.X11-unix/X" + std::to_string(n)) || Exists("/tmp/.X" + std::to_string(n) + "-lock")) ++n;
    name_ = ":" + std::to_string(n);
    std::string display = name_, screen = screen_size;
    // These are arrays because argv takes pointers to writable characters. Without -noreset the
    // server would reset itself whenever its last client left.
    char arg0[] = "Xvfb", s[] = "-screen", zero[] = "0", nolisten[] = "-nolisten", tcp[] = "tcp", noreset[] = "-noreset";
    char* argv[] = {arg0, display.data(), s, zero, screen.data(), nolisten, tcp, noreset, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int r = posix_spawn(&pid, xvfb, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (r != 0) {
        error = "cannot start Xvfb";
        return false;
    }
    pid_ = pid;
    // Windows come and go while the tests look at them: a request about one
    // that is gone fails quietly, and the lookup goes on.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const double start = Seconds();
    // A successful spawn does not mean that the server accepts connections yet, so opening is
    // retried. If time runs out, pid_ stays set and Stop still ends the process.
    while (Seconds() - start < 10) {
        if ((display_ = XOpenDisplay(name_.c_str()))) return true;
        usleep(20000);
    }
    error = "Xvfb did not come up on " + name_;
    return false;
}

unsigned long XServer::WaitForWindow(const std::string& title, double timeout_s)
{
    // The loop tests the time last, so even a timeout of 0 gets one look.
    const double start = Seconds();
    do {
        if (const unsigned long w = Find(Dpy(display_), DefaultRootWindow(Dpy(display_)), title)) return w;
        usleep(10000);
    } while (Seconds() - start < timeout_s);
    return 0;
}

bool XServer::IsMapped(unsigned long window)
{
    XWindowAttributes a{};
    XSync(Dpy(display_), False);
    // The request fails for a window that no longer exists, which counts as not mapped.
    const bool mapped = XGetWindowAttributes(Dpy(display_), window, &a) && a.map_state == IsViewable;
    XSync(Dpy(display_), False);
    return mapped;
}

WindowImage XServer::Grab(unsigned long window)
{
    WindowImage image;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(Dpy(display_), window, &a)) return image;
    XImage* x = XGetImage(Dpy(display_), window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
    if (!x) return image;
    image.width = a.width;
    image.height = a.height;
    image.rgb.resize(std::size_t(a.width) * a.height);
    for (int y = 0; y < a.height; ++y)
        for (int xx = 0; xx < a.width; ++xx) image.rgb[std::size_t(y) * a.width + xx] = XGetPixel(x, xx, y) & 0xFFFFFF;
    XDestroyImage(x);
    return image;
}

void XServer::Close(unsigned long window)
{
    Display* dpy = Dpy(display_);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // This only asks: the client that owns the window decides what to do. The event waits in
    // Xlib's buffer until the flush.
    XSendEvent(dpy, window, False, NoEventMask, &e);
    XFlush(dpy);
}

void XServer::Destroy(unsigned long window)
{
    XDestroyWindow(Dpy(display_), window);
    XSync(Dpy(display_), False);
}

void XServer::KillClient(unsigned long window)
{
    // Closes the connection of the client that made the window, where Destroy takes the window and
    // leaves its client connected.
    XKillClient(Dpy(display_), window);
    XSync(Dpy(display_), False);
}

void XServer::Type(unsigned long window, const std::string& key)
{
    // The key text is split at spaces, so one call can send several keys in order.
    const std::string command =
        "DISPLAY=" + name_ + " xdotool key --window " + std::to_string(window) + " " + key + " >/dev/null 2>&1";
    std::system(command.c_str());
}
