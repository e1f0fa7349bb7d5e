// The window's thread: it owns the window, takes its messages and draws the
// newest frame at most once a display interval. The picture is the frame's
// 320 x 200 colour indexes as an 8-bit DIB whose colour table is the DAC,
// stretched by StretchDIBits (COLORONCOLOR: nearest neighbour) into the 4:3
// rectangle of present/'s layout, the bars around it black.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>

#include "graph/pc/base/colour.hpp"
#include "graph/pc/hosts/win32/win32.hpp"
#include "graph/pc/os/process.hpp"
#include "graph/pc/os/windows/wide.hpp"
#include "graph/pc/present/present.hpp"

namespace pc {
namespace {

// Runs a window on a thread of its own and shows in it the frames another thread publishes.
// StartWindow starts Main, which opens the window and reports the result, then stays in Run until
// a stop or a loss. Each pass of Run empties the message queue, reads the requests made under
// win.lock, draws if something is due and sleeps until a message, win.wake or the next due time.
// The calls from the program's thread change shared state, set win.wake and, where they need an
// answer, wait in AwaitWindow for a flag or counter.
constexpr wchar_t ClassName[] = L"pchost-window";
constexpr DWORD WindowedStyle = WS_OVERLAPPEDWINDOW;

struct Dib {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

// The first reason is kept. The text is written before the release store, so a thread that sees
// the loss through WindowLost also sees the whole text.
void Lose(const char* why)
{
    if (win.lost.load()) return;
    std::snprintf(win.reason, sizeof win.reason, "%s", why);
    win.lost.store(true, std::memory_order_release);
    WakeProgram();
}

void Draw(HDC dc, const Picture& p)
{
    RECT client;
    GetClientRect(win.window, &client);
    const int w = client.right, h = client.bottom;
    const Rect r = PictureRect(w, h, win.integer_scale);
    // Top, bottom, left, right; the side bars span the picture's height only, so none overlap.
    // With a 640 x 480 picture at (80, 0) in an 800 x 480 client area, the first two are empty and
    // the others cover x 0 to 80 and 720 to 800.
    const RECT bars[] = {{0, 0, w, r.y}, {0, r.y + r.h, w, h}, {0, r.y, r.x, r.y + r.h}, {r.x + r.w, r.y, w, r.y + r.h}};
    const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (const RECT& bar : bars)
        if (bar.right > bar.left && bar.bottom > bar.top) FillRect(dc, &bar, black);
    Dib dib{};
    dib.header.biSize = sizeof dib.header;
    dib.header.biWidth = ScreenWidth;
    dib.header.biHeight = -ScreenHeight;  // top row first
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 8;
    dib.header.biCompression = BI_RGB;
    dib.header.biClrUsed = 256;
    // RGBQUAD holds blue, green, red, so the DAC's three components go in reversed.
    for (int i = 0; i < 256; ++i)
        dib.colours[i] = {Rgb8(p.dac[i][2]), Rgb8(p.dac[i][1]), Rgb8(p.dac[i][0]), 0};
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, r.x, r.y, r.w, r.h, 0, 0, ScreenWidth, ScreenHeight, p.pixels,
                  reinterpret_cast<const BITMAPINFO*>(&dib), DIB_RGB_COLORS, SRCCOPY);
}

void DrawNow()
{
    if (HDC dc = GetDC(win.window)) {
        Draw(dc, win.frames.Front());
        ReleaseDC(win.window, dc);
    }
    // This drawing happens outside WM_PAINT, so the area is marked valid to spare a second drawing
    // of it. The flush completes batched GDI calls before Run reports the present as done.
    ValidateRect(win.window, nullptr);
    GdiFlush();
}

// Alt+Enter: the window covers its monitor without a frame, or goes back to
// where it was.
void ToggleFullscreen()
{
    HWND h = win.window;
    if (!win.fullscreen) {
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        // GetWindowPlacement needs the length set beforehand. If either query fails, the window
        // stays as it was.
        win.windowed.length = sizeof win.windowed;
        if (!GetWindowPlacement(h, &win.windowed) ||
            !GetMonitorInfoW(MonitorFromWindow(h, MONITOR_DEFAULTTONEAREST), &mi))
            return;
        win.windowed_style = GetWindowLongPtrW(h, GWL_STYLE);
        SetWindowLongPtrW(h, GWL_STYLE, (win.windowed_style & ~LONG_PTR(WindowedStyle)) | WS_POPUP);
        SetWindowPos(h, HWND_TOP, mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right - mi.rcMonitor.left,
                     mi.rcMonitor.bottom - mi.rcMonitor.top, SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        win.fullscreen = true;
    } else {
        SetWindowLongPtrW(h, GWL_STYLE, win.windowed_style);
        SetWindowPlacement(h, &win.windowed);
        // Moves and sizes nothing: SWP_FRAMECHANGED makes the system apply the frame of the style
        // restored above.
        SetWindowPos(h, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
        win.fullscreen = false;
    }
    win.redraw = true;
}

bool Down(int vk) { return GetKeyState(vk) & 0x8000; }

// True when the message was the host's to take.
bool OnKey(WPARAM vk, LPARAM flags)
{
    // Bit 30 is set when the key was already down. Holding Alt+Enter therefore toggles once, while
    // ordinary keys repeat; a skipped repeat still counts as handled.
    const bool repeat = flags & (1 << 30);
    const KeyPress k = MapKeyDown(unsigned(vk), Down(VK_CONTROL), Down(VK_MENU), Down(VK_SHIFT));
    switch (k.action) {
    case KeyAction::None: return false;
    case KeyAction::Key: PushInput({Input::Key, k.ch, k.scan}); break;
    case KeyAction::Fullscreen:
        if (!repeat) ToggleFullscreen();
        break;
    case KeyAction::Screenshot:
        if (!repeat) PushInput({Input::Screenshot});
        break;
    case KeyAction::Record:
        if (!repeat) PushInput({Input::Record});
        break;
    }
    return true;
}

LRESULT CALLBACK OnMessage(HWND h, UINT message, WPARAM wp, LPARAM lp)
{
    switch (message) {
    case WM_CLOSE:  // the close button, Alt+F4: the program ends after its frame
        // Further closes queue no second Quit. The message is not passed on, so the window is
        // hidden but still exists, and closed_by_user keeps Run from showing it again.
        if (!win.closed_by_user) PushInput({Input::Quit});
        win.closed_by_user = true;
        ShowWindow(h, SW_HIDE);
        win.shown = false;
        return 0;
    case WM_DESTROY:
        // Main sets destroying before its own DestroyWindow, so that an orderly end is not taken
        // for a loss.
        if (!win.destroying) Lose("the window was destroyed");
        return 0;
    case WM_ERASEBKGND: return 1;  // every pixel is drawn
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC dc = BeginPaint(h, &ps)) {
            Draw(dc, win.frames.Front());
            EndPaint(h, &ps);
        }
        return 0;
    }
    case WM_SIZE: win.redraw = true; return 0;
    case WM_GETMINMAXINFO: {
        // The limit applies to the outer size, so the frame is added to the smallest client area.
        RECT least{0, 0, LogicalWidth, LogicalHeight};
        AdjustWindowRectEx(&least, WindowedStyle, FALSE, 0);
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        info->ptMinTrackSize = {least.right - least.left, least.bottom - least.top};
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (OnKey(wp, lp)) return 0;
        break;
    case WM_CHAR:
        if (const Byte ch = MapChar(unsigned(wp))) PushInput({Input::Key, ch, 0});
        return 0;
    case WM_SYSCHAR: return 0;  // Alt with a character: nothing, and no beep
    case WM_SYSCOMMAND:
        // The system uses the low four bits of this value itself, so they are masked off before
        // comparing.
        if ((wp & 0xFFF0) == SC_KEYMENU) return 0;  // F10 and Alt alone open no menu
        break;
    default: break;
    }
    return DefWindowProcW(h, message, wp, lp);
}

bool Open(std::string& error)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = OnMessage;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    wc.lpszClassName = ClassName;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        error = "cannot open a window (RegisterClassEx failed, error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    // These values stand if the work area cannot be read.
    RECT work{0, 0, 640, 480};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int scale = LargestScale(work.right - work.left, work.bottom - work.top);
    RECT frame{0, 0, LogicalWidth * scale, LogicalHeight * scale};
    AdjustWindowRectEx(&frame, WindowedStyle, FALSE, 0);
    const int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
    // Centres the window, but never starts left of the work area: a width of 1920 and a window of
    // 1296 give an offset of 312, a wider window gives 0.
    const int x = work.left + std::max(0L, (work.right - work.left - fw) / 2);
    const int y = work.top + std::max(0L, (work.bottom - work.top - fh) / 2);
    win.window = CreateWindowExW(0, ClassName, Wide(ProgramName()).c_str(), WindowedStyle, x, y, fw, fh, nullptr,
                                 nullptr, instance, nullptr);
    if (!win.window) {
        error = "cannot open a window (CreateWindowEx failed, error " + std::to_string(GetLastError()) +
                "); to run without one, set PCHOST=headless";
        return false;
    }
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    // A rate of 0 or 1 means the hardware's default, not a frequency, so the interval keeps its
    // 1/60 s. At 144 Hz it becomes 6944444 ns.
    if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1)
        win.interval = 1000000000LL / mode.dmDisplayFrequency;
    // Comes last because Main does not call CloseSpeaker when opening fails.
    OpenSpeaker();
    return true;
}

// Until the program's thread stops it or the window goes away.
void Run()
{
    long long last_present = NowNs() - win.interval;
    bool waiting = false;  // a frame taken and not yet shown
    for (;;) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) Lose("the window's messages ended");
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        if (WindowLost()) return;
        bool show;
        long long asked;
        {
            std::lock_guard l(win.lock);
            if (win.stop) return;
            show = win.want_shown && !win.closed_by_user;
            asked = win.present_asked;
        }
        if (show && !win.shown) {
            ShowWindow(win.window, SW_SHOW);
            SetForegroundWindow(win.window);
            win.shown = win.redraw = true;
        } else if (!show && win.shown) {
            ShowWindow(win.window, SW_HIDE);
            win.shown = false;
        }
        // Take stands first so that it runs on every pass; the other way round, a waiting frame
        // would short-circuit it and a newer one would not be fetched.
        waiting = win.frames.Take() || waiting;
        const long long now = NowNs();
        const long long idle = now + 100000000;  // nothing due: look again after messages or a wake
        const VideoStep step = PlanVideo(now, waiting && win.shown, last_present, win.interval, idle);
        const bool asked_now = asked != win.present_done;
        // A request from PresentNow is answered even while the window is hidden, without drawing,
        // so the program's thread does not sit out its time limit.
        if (step.present || asked_now || (win.redraw && win.shown)) {
            if (win.shown) DrawNow();
            win.presents.fetch_add(1, std::memory_order_relaxed);
            last_present = now;
            waiting = win.redraw = false;
            if (asked_now) {
                std::lock_guard l(win.lock);
                // Stores the count read before drawing. If request 6 arrives while 5 is being
                // drawn, done becomes 5 and the next pass still finds 6 open.
                win.present_done = asked;
            }
            win.to_program.notify_all();
            continue;
        }
        // Rounds up so the wait does not end before the due time: 1200000 ns gives 2 ms, not 1.
        const long long ms = (step.wake - now + 999999) / 1000000;
        // win.wake stays set until a wait consumes it, so a signal sent since the checks above
        // ends this wait at once. MWMO_INPUTAVAILABLE does the same for messages already queued.
        MsgWaitForMultipleObjectsEx(1, &win.wake, DWORD(std::clamp(ms, 0LL, 100LL)), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    }
}

// A window's messages go to the thread that created it, and only that thread may destroy it, so
// opening, running and destroying all happen here. The finished flag is set last, since StopWindow
// joins on it.
void Main()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    std::string error;
    const bool ok = Open(error);
    {
        std::lock_guard l(win.lock);
        win.opened = ok;
        win.open_error = error;
        win.open_done = true;
    }
    win.to_program.notify_all();
    if (!ok) return;
    Run();
    CloseSpeaker();
    if (!WindowLost()) {
        win.destroying = true;
        DestroyWindow(win.window);
    }
    win.window = nullptr;
    {
        std::lock_guard l(win.lock);
        win.finished = true;
    }
    win.to_program.notify_all();
}

// Waits on the program's thread until `done`, the window is lost or
// timeout_ns has passed.
template <class Done>
bool AwaitWindow(Done done, long long timeout_ns)
{
    // The test `done` runs with win.lock held. Lose does not notify to_program, so the wait goes
    // in slices of 10 ms to notice a loss.
    const long long until = NowNs() + timeout_ns;
    std::unique_lock l(win.lock);
    while (!done() && !WindowLost() && NowNs() < until) win.to_program.wait_for(l, std::chrono::milliseconds(10));
    return done();
}

}  // namespace

bool StartWindow(const Settings& settings, std::string& error)
{
    // No lock is needed for these fields, as the window's thread does not run yet.
    win.integer_scale = settings.integer_scale;
    win.open_done = win.opened = win.finished = win.stop = win.want_shown = false;
    if (!win.wake) win.wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    win.thread = std::thread(Main);
    // In effect no time limit; half the maximum leaves room to add the current time without
    // overflow.
    AwaitWindow([] { return win.open_done; }, std::numeric_limits<long long>::max() / 2);
    if (!win.opened) {
        win.thread.join();
        error = win.open_error;
    }
    return win.opened;
}

void ShowScreen(bool show)
{
    {
        std::lock_guard l(win.lock);
        win.want_shown = show;
    }
    SetEvent(win.wake);
}

void FramePublished() { SetEvent(win.wake); }

void PresentNow()
{
    long long asked;
    {
        std::lock_guard l(win.lock);
        // Each call takes its own number and waits, for at most a second, until present_done
        // reaches it.
        asked = ++win.present_asked;
    }
    SetEvent(win.wake);
    AwaitWindow([asked] { return win.present_done >= asked; }, 1000000000LL);
}

void StopWindow()
{
    if (!win.thread.joinable()) return;
    {
        std::lock_guard l(win.lock);
        win.stop = true;
    }
    SetEvent(win.wake);
    // A thread that has not reported its end is detached, so a stuck one cannot hold up the
    // program's exit.
    if (AwaitWindow([] { return win.finished; }, 2000000000LL)) win.thread.join();
    else win.thread.detach();
}

bool WindowLost() { return win.lost.load(std::memory_order_acquire); }

std::string LostReason() { return WindowLost() ? win.reason : ""; }

}  // namespace pc
