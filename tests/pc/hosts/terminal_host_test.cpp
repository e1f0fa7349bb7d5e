// The terminal host as a person sees it: the still picture's colours in
// tmux's cells and in a VT340 xterm's window, kitty's image decoded back, the
// terminal as it was after every end, and a terminal that stops reading.
// Each step waits for what it needs, with a generous limit.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/child.hpp"
#include "testing/xserver.hpp"
#include "tests/pc/hosts/still_picture.hpp"

namespace {

const std::string still = STILL_PROGRAM;
const std::string threebody = THREEBODY_PROGRAM;

int Rgb(Byte index) { return Still8(StillDac[index][0]) << 16 | Still8(StillDac[index][1]) << 8 | Still8(StillDac[index][2]); }

// A shell command's standard output.
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

long Count(const std::string& text, const std::string& what)
{
    long n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The frames a trace has shown so far: threebody's 5 ms pauses.
long Frames(const std::string& trace) { return Count(ReadText(trace), " delay 5\n"); }

// --- tmux --------------------------------------------------------------------

void WriteText(const std::string& path, const std::string& text)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

// A tmux server of the test's own (its socket in the test's folder), whose
// one pane runs the shell script `script`.
class Tmux {
public:
    Tmux(const std::string& dir, int cols, int rows, const std::string& script) : sock_(dir + "/sock")
    {
        WriteText(dir + "/tmux.conf", "set -g status off\n");
        WriteText(dir + "/run.sh", script);
        Run("-f " + Quote(dir + "/tmux.conf") + " new-session -d -x " + std::to_string(cols) + " -y " +
            std::to_string(rows) + " -s t " + Quote("sh " + dir + "/run.sh"));
    }
    ~Tmux() { Run("kill-server"); }
    std::string Run(const std::string& arguments) const
    {
        return Output("tmux -S " + Quote(sock_) + " " + arguments + " 2>&1");
    }

private:
    std::string sock_;
};

// A cell as capture-pane -e shows it: its character and the colour seen,
// 0xRRGGBB, -1 the terminal's default, -2 two colours.
struct Cell {
    char32_t ch = ' ';
    int seen = -1;
};

// The cells of capture-pane -e's text, row after row.
std::vector<std::vector<Cell>> Cells(const std::string& text)
{
    std::vector<std::vector<Cell>> rows(1);
    int fg = -1, bg = -1;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = text[i];
        if (c == '\n') {
            rows.emplace_back();
            ++i;
        } else if (c == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
            const std::size_t end = text.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
            if (end == std::string::npos) break;
            if (text[end] == 'm') {
                std::vector<int> p;
                for (std::size_t at = i + 2; at <= end; ++at) {
                    if (at == i + 2 || text[at - 1] == ';') p.push_back(std::atoi(text.c_str() + at));
                }
                for (std::size_t k = 0; k < p.size(); ++k) {
                    if (p[k] == 0) fg = bg = -1;
                    else if (p[k] == 39) fg = -1;
                    else if (p[k] == 49) bg = -1;
                    else if ((p[k] == 38 || p[k] == 48) && k + 4 < p.size() && p[k + 1] == 2) {
                        (p[k] == 38 ? fg : bg) = p[k + 2] << 16 | p[k + 3] << 8 | p[k + 4];
                        k += 4;
                    } else if ((p[k] == 38 || p[k] == 48) && k + 2 < p.size() && p[k + 1] == 5) {
                        (p[k] == 38 ? fg : bg) = -3;  // an indexed colour: not what this test asks for
                        k += 2;
                    }
                }
            }
            i = end + 1;
        } else {
            char32_t ch = c;
            std::size_t len = 1;
            if (c >= 0xF0) ch = c & 7, len = 4;
            else if (c >= 0xE0) ch = c & 15, len = 3;
            else if (c >= 0xC0) ch = c & 31, len = 2;
            for (std::size_t k = 1; k < len && i + k < text.size(); ++k) ch = ch << 6 | (text[i + k] & 63);
            i += len;
            Cell cell{ch, ch == ' ' ? bg : ch == U'\u2588' ? fg : fg == bg ? fg : -2};
            rows.back().push_back(cell);
        }
    }
    return rows;
}

int Seen(const std::vector<std::vector<Cell>>& cells, int col, int row)
{
    if (row >= int(cells.size()) || col >= int(cells[std::size_t(row)].size())) return -1;
    return cells[std::size_t(row)][std::size_t(col)].seen;
}

// What the cells at the quadrants' middles of a picture of cols x rows from
// (left, 0) show, and whether the cell at `blank` (a letterbox's) is empty.
bool ShowsStill(const Tmux& tmux, int left, int cols, int rows, std::string& shown, int blank = -1)
{
    const auto cells = Cells(tmux.Run("capture-pane -e -p -N -t t"));
    bool all = true;
    shown.clear();
    for (int q = 0; q < 4; ++q) {
        const int col = left + cols / 4 + (q & 1) * cols / 2, row = rows / 4 + (q >> 1) * rows / 2;
        const int seen = Seen(cells, col, row);
        char text[64];
        std::snprintf(text, sizeof text, "(%d,%d) %06x of %06x; ", col, row, unsigned(seen), unsigned(Rgb(Byte(1 + q))));
        shown += text;
        all = all && seen == Rgb(Byte(1 + q));
    }
    if (blank >= 0) all = all && Seen(cells, blank, rows / 4) == -1;
    return all;
}

// In tmux, the still picture at 80 x 30 cells fills the pane (1:2 cells,
// 4:3); made wider it is drawn again, letterboxed. Every way the run ends
// leaves the terminal as it was: its mode, the main screen, the cursor.
TEST(TerminalHost, InTmuxTheCellsShowTheScreenAndEveryEndRestores)
{
    struct Case {
        const char* what;
        const char* keys;  // tmux's names of the keys that end it; none: SIGTERM
        bool resize;
    } cases[] = {{"a key ends it", "q", true}, {"Ctrl+C ends it as SIGINT", "C-c", false}, {"SIGTERM ends it", nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = FreshFolder("tmux");
        // The inner shell's pid is the program's: it execs it. The outer
        // shell outlives a Ctrl+C, as an interactive one does, and the pane
        // stays for its state to be asked.
        Tmux tmux(dir, 80, 30,
                  "cd " + Quote(dir) + " || exit\nstty -g > before\ntrap : INT\n"
                  "sh -c 'echo $$ > pid; exec env -u DISPLAY -u WAYLAND_DISPLAY -u PCHOST_KEYS COLORTERM=truecolor PCHOST=terminal PCHOST_TRACE=trace " +
                      still + "' 2> err\necho $? > status\nstty -g > after\nexec cat > /dev/null\n");
        std::string shown;
        EXPECT_TRUE(WaitFor([&] { return ShowsStill(tmux, 0, 80, 30, shown); })) << shown;
        if (c.resize) {
            tmux.Run("resize-window -t t -x 100 -y 30");
            EXPECT_TRUE(WaitFor([&] { return ShowsStill(tmux, 10, 80, 30, shown, 5); })) << "after the resize: " << shown;
        }
        if (c.keys) {
            tmux.Run(std::string("send-keys -t t ") + c.keys);
        } else {
            ASSERT_TRUE(WaitForLines(dir + "/pid", 1));
            kill(std::atoi(ReadText(dir + "/pid").c_str()), SIGTERM);
        }
        ASSERT_TRUE(WaitForLines(dir + "/after", 1)) << ReadText(dir + "/err");
        EXPECT_EQ(ReadText(dir + "/status"), "0\n") << ReadText(dir + "/err");
        EXPECT_EQ(ReadText(dir + "/after"), ReadText(dir + "/before"));
        EXPECT_EQ(tmux.Run("display -p -t t '#{alternate_on} #{cursor_flag}'"), "0 1\n")
            << "the main screen and the cursor";
        EXPECT_EQ(ReadText(dir + "/trace").find("quit signal 2") != std::string::npos, c.keys && c.keys[0] == 'C');
    }
}

// --- a pseudo-terminal the test reads, or does not ---------------------------

// A pseudo-terminal of cols x rows cells of 10 x 20 pixels.
struct Pty {
    int master = OpenTerminal();
    std::string slave;
    Pty(int cols, int rows)
    {
        if (master < 0) return;
        slave = ptsname(master);
        winsize ws{};
        ws.ws_col = (unsigned short)cols;
        ws.ws_row = (unsigned short)rows;
        ws.ws_xpixel = (unsigned short)(cols * 10);
        ws.ws_ypixel = (unsigned short)(rows * 20);
        ioctl(master, TIOCSWINSZ, &ws);
        fcntl(master, F_SETFL, O_NONBLOCK);
    }
    ~Pty()
    {
        if (master >= 0) close(master);
    }
    // `program` in the terminal host, drawing on this terminal and reading its keys.
    Started Start(const std::string& program, const std::string& dir, std::map<std::string, std::string> env) const
    {
        env.emplace("PCHOST", "terminal");
        return StartProgram(program, dir, env, slave, {}, -1, slave);
    }
    // Appends what the program wrote, waiting a moment for it.
    void Read(std::string& into) const
    {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) return;
        char buffer[65536];
        for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) into.append(buffer, std::size_t(n));
    }
};

// Appends the bytes of one piece of base64 (padded on its own).
void Base64(const std::string& text, std::vector<Byte>& out)
{
    unsigned bits = 0, n = 0;
    for (char c : text) {
        const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* at = std::strchr(digits, c);
        if (!at || c == 0) continue;  // padding
        bits = bits << 6 | unsigned(at - digits);
        if ((n += 6) >= 8) out.push_back(Byte(bits >> (n -= 8)));
    }
}

// The last whole image of kitty's protocol in `text`: width, height and
// RGBA pixels (f=32).
struct KittyImage {
    int w = 0, h = 0, format = 0;
    std::vector<Byte> rgba;
};
bool LastKittyImage(const std::string& text, KittyImage& image)
{
    bool found = false;
    KittyImage building;
    for (std::size_t at = text.find("\x1b_G"); at != std::string::npos; at = text.find("\x1b_G", at + 1)) {
        const std::size_t end = text.find("\x1b\\", at);
        if (end == std::string::npos) break;
        const std::string body = text.substr(at + 3, end - at - 3);
        const std::string control = body.substr(0, body.find(';'));
        const std::string payload = body.find(';') == std::string::npos ? "" : body.substr(body.find(';') + 1);
        const auto value = [&](const std::string& key) {
            const std::size_t k = ("," + control).find("," + key + "=");
            return k == std::string::npos ? -1 : std::atoi(control.c_str() + k + key.size() + 1);
        };
        if (control.find("a=T") != std::string::npos) {
            building = {value("s"), value("v"), value("f"), {}};
        }
        Base64(payload, building.rgba);  // each piece is padded on its own
        if (value("m") == 0) {
            image = building;
            found = true;
        }
    }
    return found;
}

// Pixels of kitty's image that are not the still picture scaled to it.
long KittyMismatches(const KittyImage& image)
{
    if (image.format != 32 || image.w <= 0 || image.h <= 0 || image.rgba.size() != std::size_t(image.w * image.h * 4))
        return -1;
    long bad = 0;
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < image.w; ++x) {
            const Byte c = StillColour((2 * x + 1) * 320 / (2 * image.w), (2 * y + 1) * 200 / (2 * image.h));
            const Byte* p = &image.rgba[std::size_t(y * image.w + x) * 4];
            // Colour only: libchafa 1.12 pads each 512-byte piece's base64
            // with one wrong bit pattern, which lands on an alpha byte.
            bad += (p[0] << 16 | p[1] << 8 | p[2]) != Rgb(c);
        }
    return bad;
}

TEST(TerminalHost, KittysImageDecodesToTheScreen)
{
    const std::string dir = FreshFolder("kitty");
    Pty pty(80, 30);
    ASSERT_GE(pty.master, 0);
    const Started run = pty.Start(still, dir, {{"PCHOST_TERMINAL", "kitty"}});
    std::string out;
    KittyImage image;
    long bad = -1;
    EXPECT_TRUE(WaitFor([&] {
        pty.Read(out);
        return LastKittyImage(out, image) && (bad = KittyMismatches(image)) == 0;
    })) << bad << " pixels differ of " << image.w << " x " << image.h;
    EXPECT_EQ(Count(out, "a=T,i=1,q=2,"), Count(out, "a=T")) << "each image replaces the last, unanswered";
    ASSERT_EQ(write(pty.master, "q", 1), 1);
    const RunResult end = FinishProgram(run, 60);
    EXPECT_EQ(end.status, 0) << end.err;
}

// A terminal nobody reads fills up and takes no more; the program keeps its
// pace (its trace goes on) and a key still ends it at once.
TEST(TerminalHost, ATerminalThatStopsReadingDoesNotStopTheProgram)
{
    const std::string dir = FreshFolder("stalled");
    Pty pty(200, 60);
    ASSERT_GE(pty.master, 0);
    const Started run = pty.Start(threebody, dir, {{"PCHOST_TRACE", "t"}});
    const auto frames = [&] { return Frames(dir + "/t"); };
    ASSERT_TRUE(WaitFor([&] { return frames() >= 200; }));
    // Full: the master's queue no longer grows while the program draws on.
    int queued = -1, before = -2;
    ASSERT_TRUE(WaitFor([&] {
        const long until = frames() + 50;
        before = queued;
        WaitFor([&] { return frames() >= until; });
        ioctl(pty.master, FIONREAD, &queued);
        return queued == before && queued > 0;
    }));
    const long stalled_at = frames();
    EXPECT_TRUE(WaitFor([&] { return frames() >= stalled_at + 1000; })) << "the program waited for the terminal";
    ASSERT_EQ(write(pty.master, "q", 1), 1);
    const RunResult end = FinishProgram(run, 60);
    EXPECT_EQ(end.status, 0) << end.err;
}

// The terminal hangs up while the picture is drawn (its master side
// closed): the run ends as at the terminal's hang-up signal, status 0.
TEST(TerminalHost, ATerminalThatHangsUpEndsTheRun)
{
    const std::string dir = FreshFolder("hangup");
    Pty pty(80, 30);
    ASSERT_GE(pty.master, 0);
    const Started run = pty.Start(threebody, dir, {{"PCHOST_TRACE", "t"}});
    std::string drawn;
    ASSERT_TRUE(WaitFor([&] {
        pty.Read(drawn);
        return Frames(dir + "/t") >= 50;
    }));
    close(pty.master);
    pty.master = -1;
    const RunResult end = FinishProgram(run, 60);
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_NE(ReadText(dir + "/t").find(" quit signal 1\n"), std::string::npos);
}

// The terminal host where it is meant without being named: when there is no
// display and standard output is a terminal. Named with no terminal on
// standard output, it refuses in one line; naming the window keeps its refusal.
TEST(TerminalHost, ChosenWhereMeantAndRefusedWithoutATerminal)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        bool on_terminal;
        int status;
        const char* err;  // the start of standard error
        bool drawn;       // the screen was taken over
    } cases[] = {
        {"no display, a terminal: the terminal host", {{"PCHOST_KEYS", "20:32"}}, true, 0, "", true},
        {"the window named, no display", {{"PCHOST", "sdl"}, {"PCHOST_KEYS", "20:32"}}, true, 2,
         "pchost: cannot open a window", false},
        {"the terminal named, output a file", {{"PCHOST", "terminal"}, {"PCHOST_KEYS", "20:32"}}, false, 2,
         "pchost: the terminal host draws on standard output, which is not a terminal;", false},
        {"misspelt mode", {{"PCHOST", "terminal"}, {"PCHOST_TERMINAL", "sixels"}}, true, 2,
         "pchost: PCHOST_TERMINAL: \"sixels\" is not auto, symbols, sixel, kitty or iterm; did you mean sixel?\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = FreshFolder("chosen");
        Pty pty(80, 30);
        ASSERT_GE(pty.master, 0);
        const Started run = StartProgram(still, dir, c.env, "/dev/null", {}, -1, c.on_terminal ? pty.slave : "");
        std::string out;
        ASSERT_TRUE(WaitFor([&] {
            pty.Read(out);
            siginfo_t ended{};  // left for FinishProgram to reap
            return (waitid(P_PID, id_t(run.pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == run.pid) ||
                   out.find("\x1b[?1049l") != std::string::npos;
        }));
        const RunResult end = FinishProgram(run, 60);
        pty.Read(out);
        EXPECT_EQ(end.status, c.status) << end.err;
        EXPECT_EQ(end.err.substr(0, std::string(c.err).size()), c.err);
        EXPECT_EQ(Count(end.err, "\n"), c.status == 0 ? 0 : 1) << end.err;
        EXPECT_EQ(out.find("\x1b[?1049h") != std::string::npos, c.drawn);
    }
}

// --- xterm as a VT340 ----------------------------------------------------------

// In xterm as a VT340 with 256 colour registers, PCHOST_TERMINAL=sixel draws
// the still picture in the window: each quadrant's colour (within the
// precision of sixel's percentages) where it belongs.
TEST(TerminalHost, SixelsInAVt340XtermShowTheScreen)
{
    XServer server;
    std::string error;
    if (!server.Start(error)) GTEST_SKIP() << error;
    const std::string dir = FreshFolder("xterm");
    const std::string xterm = Output("command -v xterm | tr -d '\\n'");
    ASSERT_FALSE(xterm.empty()) << "xterm is not installed (scripts/deps.sh installs it)";
    const Started run = StartProgram(
        xterm, dir, {{"DISPLAY", server.Name()}, {"PCHOST", "terminal"}, {"PCHOST_TERMINAL", "sixel"}}, "/dev/null",
        {"-ti", "vt340", "-xrm", "XTerm*numColorRegisters: 256", "-xrm", "XTerm*allowSendEvents: true", "-geometry", "80x30", "-T", "pcgraph-sixel", "-e",
         "/bin/sh", "-c", Quote(still) + "; echo $? > status"});
    const unsigned long window = server.WaitForWindow("pcgraph-sixel", StuckAfterSeconds);
    ASSERT_NE(window, 0UL);
    const auto near = [](std::uint32_t a, int b) {
        for (int shift : {16, 8, 0})
            if (std::abs(int(a >> shift & 255) - (b >> shift & 255)) > 4) return false;
        return true;
    };
    std::string shown;
    EXPECT_TRUE(WaitFor([&] {
        const WindowImage image = server.Grab(window);
        // Each colour's share of the window and the middle of where it is.
        long count[4] = {}, sx[4] = {}, sy[4] = {};
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                for (int q = 0; q < 4; ++q)
                    if (near(image.rgb[std::size_t(y * image.width + x)], Rgb(Byte(1 + q)))) {
                        ++count[q];
                        sx[q] += x;
                        sy[q] += y;
                    }
        bool all = image.width > 0;
        shown.clear();
        for (int q = 0; q < 4 && all; ++q) all = count[q] * 16 > long(image.width) * image.height;
        for (int q = 0; q < 4 && all; ++q) {
            const long x = sx[q] / count[q], y = sy[q] / count[q];
            shown += std::to_string(q + 1) + " at " + std::to_string(x) + "," + std::to_string(y) + "; ";
            all = (x < image.width / 2) == !(q & 1) && (y < image.height / 2) == !(q & 2);
        }
        return all;
    })) << shown;
    server.Type(window, "q");
    EXPECT_TRUE(WaitForLines(dir + "/status", 1));
    EXPECT_EQ(ReadText(dir + "/status"), "0\n");
    FinishProgram(run, 60);
}

}  // namespace
