/*
 * Runs an Xvfb process and acts on its windows as an X client. Start() has to succeed first: it
 * spawns the server, learns the display number through a pipe and opens the connection kept in
 * display_. DestroyNewWindow() opens a connection of its own and Type() goes through xdotool; both
 * reach the server by name_. Stop(), which the destructor calls too, drops the connection, then
 * ends the process and reaps it.
 */
#include "testing/xserver.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "testing/child.hpp"

extern char** environ;

namespace {

Display* Dpy(void* d) { return static_cast<Display*>(d); }

bool Exists(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Searches depth first, a window before its children, and returns the first viewable one with
// exactly this title, or 0. A window with the title that is not yet viewable does not end the
// search.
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
        // waitpid gives 0 while the server still runs; its pid once reaped, or -1 on an error,
        // ends the wait.
        if (!WaitFor([this] { return waitpid(pid_, nullptr, WNOHANG) != 0; }, 3)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // With both members reset, a second Stop(), such as the destructor's after an explicit one,
    // does nothing.
    pid_ = -1;
}

bool XServer::Start(std::string& error, const std::string& screen_size)
{
    const char* xvfb = "/usr/bin/Xvfb";
    if (!Exists(xvfb)) {
        error = "Xvfb is not installed (Debian package xvfb)";
        return false;
    }
    // Xvfb takes a free display itself and writes its number to descriptor
    // 3 once it takes connections; PCGRAPH_TEST_DISPLAY names one instead.
    int ready[2];
    // Close-on-exec keeps the pipe's own two ends out of Xvfb; the copy made as descriptor 3 below
    // does not carry the flag and stays open there.
    if (pipe2(ready, O_CLOEXEC) != 0) {
        error = "cannot make a pipe for Xvfb";
        return false;
    }
    std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", screen_size, "-nolisten", "tcp", "-noreset"};
    if (const char* chosen = std::getenv("PCGRAPH_TEST_DISPLAY"); chosen && *chosen)
        // (Appended, not ":" + string: g++ 12 sees a false overlap in that at -O2, -Wrestrict.)
        args.insert(args.begin() + 1, chosen[0] == ':' ? std::string(chosen) : std::string(":").append(chosen));
    // The pointers lead into the strings of args, which must not change or go away until the spawn
    // is done.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    pid_t pid = -1;
    const int r = posix_spawn(&pid, xvfb, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go: while it is open, the read below would not see the end of
    // the pipe when Xvfb dies.
    close(ready[1]);
    if (r != 0) {
        close(ready[0]);
        error = "cannot start Xvfb";
        return false;
    }
    // Stored before the server is known to work, so that Stop() ends the process even when Start()
    // fails further down.
    pid_ = pid;
    // The number, then the end of the pipe when the server ends; a server
    // that cannot take the display ends without a number.
    std::string number;
    // One deadline covers all the bytes. The loop ends at the newline, or without one on a
    // timeout, an error or the end of the pipe.
    const double deadline = Seconds() + StuckAfterSeconds;
    for (char c = 0; number.empty() || number.back() != '\n';) {
        pollfd p{ready[0], POLLIN, 0};
        const int left_ms = int((deadline - Seconds()) * 1000);
        if (left_ms <= 0 || poll(&p, 1, left_ms) <= 0 || read(ready[0], &c, 1) != 1) break;
        number += c;
    }
    close(ready[0]);
    if (number.empty() || number.back() != '\n') {
        error = "Xvfb did not come up (" + args[1] + ")";
        return false;
    }
    // The newline is cut off: "99\n" gives ":99".
    name_ = std::string(":").append(number, 0, number.size() - 1);
    // Windows come and go while the tests look at them: a request about one
    // that is gone fails quietly, and the lookup goes on.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    if ((display_ = XOpenDisplay(name_.c_str()))) return true;
    error = "cannot connect to Xvfb on " + name_;
    return false;
}

unsigned long XServer::WaitForWindow(const std::string& title, double timeout_s)
{
    unsigned long w = 0;
    // Each poll walks the whole tree again from the root window, so w is still 0 if the time runs
    // out.
    WaitFor([&] { return (w = Find(Dpy(display_), DefaultRootWindow(Dpy(display_)), title)) != 0; }, timeout_s);
    return w;
}

bool XServer::IsMapped(unsigned long window)
{
    XWindowAttributes a{};
    XSync(Dpy(display_), False);
    // A window that is gone makes the call return 0 and counts as not mapped. IsViewable also asks
    // that its ancestors are mapped.
    const bool mapped = XGetWindowAttributes(Dpy(display_), window, &a) && a.map_state == IsViewable;
    XSync(Dpy(display_), False);
    return mapped;
}

// Returns an image of size 0 x 0 when the window is gone or the server refuses to give its
// contents.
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

// Sends the WM_DELETE_WINDOW message and returns without waiting; whether and when the window
// closes is up to its client.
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
    // With an empty event mask the message goes to the client that created the window, whichever
    // events it selected.
    XSendEvent(dpy, window, False, NoEventMask, &e);
    XFlush(dpy);
}

void XServer::Destroy(unsigned long window)
{
    XDestroyWindow(Dpy(display_), window);
    // The round trip makes sure the server has handled the request before the caller goes on.
    XSync(Dpy(display_), False);
}

bool XServer::DestroyNewWindow(double after_s, double timeout_s)
{
    // A connection of its own, so that the creations come as events, at once.
    Display* dpy = XOpenDisplay(name_.c_str());
    if (!dpy) return false;
    // On the root window this mask reports the creation and destruction of its direct children,
    // the top-level windows. Those made before this point are not seen.
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);
    std::vector<Window> live;
    // The time of the first creation, negative until there is one. Later creations do not move it,
    // so after_s counts from the first window even if that one is already gone.
    double first = -1;
    const double deadline = Seconds() + timeout_s;
    bool destroyed = false;
    while (!destroyed && Seconds() < deadline) {
        while (XPending(dpy)) {
            XEvent e;
            XNextEvent(dpy, &e);
            if (e.type == CreateNotify) live.push_back(e.xcreatewindow.window);
            if (e.type == DestroyNotify) std::erase(live, e.xdestroywindow.window);
            if (e.type == CreateNotify && first < 0) first = Seconds();
        }
        if (first >= 0 && !live.empty() && Seconds() >= first + after_s) {
            for (const Window w : live) XDestroyWindow(dpy, w);
            XSync(dpy, False);
            destroyed = true;
            break;
        }
        // With a window alive, sleep until it is due; otherwise until the deadline. With after_s
        // 0.1, a timeout of 5 and a window seen at second 1, the sleep ends at 1.1, or sooner if
        // an event arrives.
        const double until = first < 0 || live.empty() ? deadline : std::min(deadline, first + after_s);
        pollfd p{ConnectionNumber(dpy), POLLIN, 0};
        // A negative timeout would make poll wait without end, hence the floor of 0.
        poll(&p, 1, std::max(0, int((until - Seconds()) * 1000)));
    }
    XCloseDisplay(dpy);
    return destroyed;
}

void XServer::KillClient(unsigned long window)
{
    XKillClient(Dpy(display_), window);
    XSync(Dpy(display_), False);
}

void XServer::Type(unsigned long window, const std::string& key)
{
    const std::string command =
        "DISPLAY=" + name_ + " xdotool key --window " + std::to_string(window) + " " + key + " >/dev/null 2>&1";
    std::system(command.c_str());
}
