// A private X server (Xvfb) for tests and benchmarks of the window host, and
// what they do with its windows: find, look at, type into, close.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WindowImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row after row
};

class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer();

    // Starts Xvfb with one screen of `screen` (width x height x depth), on
    // the display PCGRAPH_TEST_DISPLAY names (":N" or "N") or else on one it
    // finds free (-displayfd); false (with the reason) if it cannot.
    bool Start(std::string& error, const std::string& screen = "1280x1024x24");
    const std::string& Name() const { return name_; }  // for DISPLAY

    // The mapped top-level window whose name is `title`, or 0 after timeout_s.
    unsigned long WaitForWindow(const std::string& title, double timeout_s);
    bool IsMapped(unsigned long window);
    WindowImage Grab(unsigned long window);
    // Asks the window to close, as a window manager's close button does.
    void Close(unsigned long window);
    // Destroys the window, as another client may.
    void Destroy(unsigned long window);
    // Destroys the first top-level window another client makes, `after_s`
    // after it was made, with any other the client has made by then (one
    // made in its place included); false if none came within timeout_s.
    bool DestroyNewWindow(double after_s, double timeout_s);
    // Has the server close the connection of the window's client
    // (XKillClient, as `xdotool windowkill` does).
    void KillClient(unsigned long window);
    // Ends the server now.
    void Stop();
    // Types a key (an X keysym name such as "space" or "Up") with xdotool.
    void Type(unsigned long window, const std::string& key);

private:
    int pid_ = -1;
    std::string name_;
    void* display_ = nullptr;
};
