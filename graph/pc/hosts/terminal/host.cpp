// The terminal host: the screen drawn in the terminal that standard output
// is (character cells in colour, sixels, kitty's or iTerm2's images, through
// libchafa), keys from the terminal as the headless host reads them, the
// speaker as the terminal's bell, real time.
//
// Two threads. The program's thread only copies each frame (64,000 + 768
// bytes) into a triple buffer and nudges the writer: it never waits for the
// terminal. The writer thread takes the newest frame whenever the last one
// is written (at most DisplayHz a second), converts and sends it on a
// descriptor of its own for the terminal, non-blocking, so that frames the
// terminal had no time for are dropped, never queued, and a terminal that
// stops reading (a stalled ssh link) holds nothing but the writer. A frame
// equal to the last one sent is not sent again.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

#include "graph/pc/core/host.hpp"
#include "graph/pc/hosts/terminal/terminal.hpp"
#include "graph/pc/present/pace.hpp"

extern char** environ;

namespace pc {
namespace {

// No terminal shows more frames than a monitor: the rest would only cost.
constexpr int DisplayHz = 60;
// Once the run ends, a terminal that takes nothing for this long gets no more.
constexpr int EndStallMs = 200;
// A switch to text mode waits this long at most for the picture to go.
constexpr auto LeaveWait = std::chrono::seconds(1);

// The screen taken over: the alternate screen, no cursor, no line wrap,
// cleared; and given back. A clear after a resize.
constexpr char Enter[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
constexpr char Leave[] = "\x1b[0m\x1b[2J\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr char Clear[] = "\x1b[0m\x1b[2J";
constexpr char KittyDelete[] = "\x1b_Ga=d,q=2\x1b\\";

// Set by SIGWINCH's handler, which also wakes the writer.
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t wake_write_fd = -1;

struct TerminalState {
    Clock::time_point opened{};
    bool terminal_keys = false;
    int out = -1;                   // the terminal, a description of our own, O_NONBLOCK
    int wake[2] = {-1, -1};         // the writer's wake-up pipe
    struct sigaction old_winch {};  // SIGWINCH's action before Open
    bool winch_set = false;
    unsigned last_hz = 0;
    bool lost_reported = false;
    Pace pace = SystemPace;  // delay's pacing

    // The frames: the program fills `back`, the writer reads `front`, and
    // they swap with `middle` (its index, Fresh when the program put a frame
    // there that the writer has not taken).
    TerminalFrame slots[3]{};
    std::atomic<int> middle{1};
    int back = 0, front = 2;

    std::atomic<bool> stop{false}, want_shown{false}, bell{false}, lost{false};
    std::mutex lock;  // with `changed`: the writer's answer to want_shown
    std::condition_variable changed;
    bool shown = false;
    std::thread writer;
    // What reached the terminal: frames wholly written, and bytes.
    std::atomic<unsigned long long> frames_sent{0}, bytes_sent{0};
} t;
constexpr int Fresh = 4;

TerminalPainter painter;
TerminalFrame last_sent;

void Wake()
{
    const char byte = 1;
    if (t.wake[1] >= 0) (void)!::write(t.wake[1], &byte, 1);  // a full pipe wakes anyway
}

void OnResize(int)
{
    const int saved = errno;
    resized = 1;
    const char byte = 1;
    if (wake_write_fd >= 0) (void)!::write(wake_write_fd, &byte, 1);
    errno = saved;
}

void DrainWake()
{
    char bytes[64];
    while (::read(t.wake[0], bytes, sizeof bytes) > 0) {
    }
}

TerminalSize ReadSize()
{
    TerminalSize size;
    winsize ws{};
    if (ioctl(t.out, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0)
        size = {ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
    return size;
}

// Sends all of `bytes`, waiting for the terminal as long as the run goes on
// and at most EndStallMs without progress once it is to end. False when the
// terminal is lost or the run ends first.
bool Send(std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(t.out, bytes.data() + done, bytes.size() - done);
        if (w > 0) {
            done += std::size_t(w);
            t.bytes_sent += std::size_t(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            t.lost = true;  // hung up, closed or failing
            return false;
        }
        pollfd fds[2] = {{t.out, POLLOUT, 0}, {t.wake[0], POLLIN, 0}};
        const int n = ::poll(fds, 2, t.stop ? EndStallMs : -1);
        if (n == 0) return false;  // stalled at the end: the restore ends the sequence cut short
        if (n > 0 && (fds[1].revents & POLLIN)) DrainWake();
        if (n > 0 && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) {
            t.lost = true;
            return false;
        }
    }
    return true;
}

void SetShown(bool shown)
{
    {
        std::lock_guard l(t.lock);
        t.shown = shown;
    }
    t.changed.notify_all();
}

void WriterMain()
{
    using std::chrono::steady_clock;
    const auto interval = std::chrono::nanoseconds(1000000000 / DisplayHz);
    bool shown = false, whole = true;
    steady_clock::time_point next_paint{};
    std::string out;
    for (;;) {
        int timeout = -1;
        if (t.stop) break;
        if (!t.lost) {
            const bool want = t.want_shown;
            if (want != shown) {
                if (want) TerminalHoldScreen(Handle{t.out});
                const bool sent = Send(want ? Enter : Leave);
                if (!want && sent) TerminalHoldScreen({});
                shown = want;
                whole = true;
                SetShown(shown);
            }
            if (resized) {
                resized = 0;
                painter.Resize(ReadSize());
                if (shown) {
                    out = Clear;
                    if (painter.Drawing() == TerminalDrawing::Kitty) out += KittyDelete;
                    Send(out);
                }
                whole = true;
            }
            if (t.bell.exchange(false)) Send("\a");
            const bool fresh = t.middle.load() & Fresh;
            if (shown && (fresh || whole)) {
                const auto now = steady_clock::now();
                if (now < next_paint) {
                    timeout = int(std::chrono::ceil<std::chrono::milliseconds>(next_paint - now).count());
                } else {
                    if (fresh) t.front = t.middle.exchange(t.front) & 3;
                    const TerminalFrame& frame = t.slots[t.front];
                    if (whole || std::memcmp(&frame, &last_sent, sizeof frame) != 0) {
                        std::memcpy(&last_sent, &frame, sizeof frame);
                        out.clear();
                        painter.Paint(frame, whole, out);
                        next_paint = now + interval;
                        whole = false;
                        if (out.empty() || Send(out)) ++t.frames_sent;
                        continue;  // a newer frame may have come meanwhile
                    }
                }
            }
        }
        pollfd wake{t.wake[0], POLLIN, 0};
        if (::poll(&wake, 1, timeout) > 0) DrainWake();
    }
}

void TakeLoss()
{
    if (t.lost && !t.lost_reported) {
        t.lost_reported = true;
        RequestQuit(SIGHUP);  // as the terminal's hang-up asks
    }
}

// A description of the terminal of our own, so that O_NONBLOCK is not set
// on the one the shell shares.
int OpenOwn(std::string& error)
{
    char name[256];
    int fd = -1;
    if (ttyname_r(STDOUT_FILENO, name, sizeof name) == 0)
        fd = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fd = ::open("/proc/self/fd/1", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) error = std::string("cannot open the terminal of standard output (") + std::strerror(errno) + ")";
    return fd;
}

void CloseFds()
{
    wake_write_fd = -1;
    for (int* fd : {&t.out, &t.wake[0], &t.wake[1]}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

bool Open(const Settings& s, std::string& error)
{
    t.opened = Clock::now();
    if (!isatty(STDOUT_FILENO)) {
        error = "the terminal host draws on standard output, which is not a terminal; "
                "run it in one, or set PCHOST=headless";
        return false;
    }
    if (!OpenTerminalLibrary(error)) return false;
    t.out = OpenOwn(error);
    if (t.out < 0) return false;
    if (pipe2(t.wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe (") + std::strerror(errno) + ")";
        CloseFds();
        return false;
    }
    if (!s.keys_scripted) {
        t.terminal_keys = TerminalOpenKeys(true);  // Ctrl+C as SIGINT
        if (!t.terminal_keys) {
            error = "the terminal host cannot read the terminal's keys; script them with PCHOST_KEYS";
            CloseFds();
            return false;
        }
    }
    painter.Open(ChooseDrawing(s.terminal_mode, environ), environ);
    resized = 1;  // the first size is read by the writer
    wake_write_fd = t.wake[1];
    struct sigaction action {};
    action.sa_handler = OnResize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    t.winch_set = sigaction(SIGWINCH, &action, &t.old_winch) == 0;
    // The writer takes no signal: they stay the program thread's, whose pauses they end.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    t.writer = std::thread(WriterMain);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return true;
}

void ShowFrame(const Frame& frame)
{
    std::memcpy(t.slots[t.back].pixels, frame.Pixels(), sizeof t.slots[t.back].pixels);
    std::memcpy(t.slots[t.back].dac, frame.dac, sizeof t.slots[t.back].dac);
    t.back = t.middle.exchange(t.back | Fresh) & 3;
    Wake();
}

void Mode(Byte mode, const Frame& screen)
{
    const bool graphics = mode == GraphicsMode;
    if (graphics) ShowFrame(screen);
    t.want_shown = graphics;
    Wake();
    if (graphics) return;
    // Text the program writes next must not land inside a picture.
    std::unique_lock l(t.lock);
    t.changed.wait_for(l, LeaveWait, [] { return !t.shown || t.lost; });
}

void Present() { Wake(); }

void Tone(unsigned hz)
{
    if (hz != 0 && t.last_hz == 0) {
        t.bell = true;
        Wake();
    }
    t.last_hz = hz;
}

void Sleep(std::chrono::milliseconds ms, Clock::time_point asked)
{
    Pause(t.pace, ClockNs(asked),
          std::chrono::nanoseconds(ms).count(), NowNs, [](long long request, long long) {
              if (SleepUntil(Clock::time_point(std::chrono::nanoseconds(request))))
                  return TimerWake{TimerWake::Whole, NowNs()};
              return TimerWake{QuitRequested() ? TimerWake::Stop : TimerWake::Cut};
          });
    TakeLoss();
}

void Poll()
{
    if (t.terminal_keys) TerminalPollKeys();
    TakeLoss();
}

void WaitInput()
{
    if (t.terminal_keys) TerminalWaitKeys(100);
    else {
        pollfd none{-1, 0, 0};
        ::poll(&none, 1, 100);
    }
    TakeLoss();
}

std::chrono::milliseconds Now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t.opened);
}

void Close()
{
    if (t.writer.joinable()) {
        t.stop = true;
        Wake();
        t.writer.join();
        Trace("terminal %llu frames %llu bytes", t.frames_sent.load(), t.bytes_sent.load());
    }
    TerminalRestore();  // the screen given back on t.out, so before it closes
    if (t.winch_set) sigaction(SIGWINCH, &t.old_winch, nullptr);
    t.winch_set = false;
    CloseFds();
}

void Reset()
{
    Close();
    t.opened = {};
    t.terminal_keys = t.lost_reported = false;
    t.last_hz = 0;
    t.pace = SystemPace;
    t.middle = 1;
    t.back = 0;
    t.front = 2;
    t.stop = t.want_shown = t.bell = t.lost = false;
    t.frames_sent = t.bytes_sent = 0;
    t.shown = false;
    resized = 0;
}

// Standing in for the window where there is no display: when standard output is a terminal.
bool Available() { return isatty(STDOUT_FILENO); }

}  // namespace

extern const Host TerminalHost = {
    .name = "terminal",
    .summary = "the screen drawn in the terminal, its bell, real time",
    .real_time = true,
    .terminal_keys = true,
    .open = Open,
    .mode = Mode,
    .frame = ShowFrame,
    .present = Present,
    .tone = Tone,
    .sleep = Sleep,
    .poll = Poll,
    .wait_input = WaitInput,
    .now = Now,
    .close = Close,
    .reset = Reset,
    .available = Available,
};

}  // namespace pc
