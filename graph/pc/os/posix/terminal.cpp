#include "graph/pc/os/terminal.hpp"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "graph/pc/os/write.hpp"

namespace pc {
namespace {

termios saved_mode{};
volatile bool raw = false;
// The descriptor of a screen a host holds, or -1; read by a signal handler.
volatile std::sig_atomic_t held_screen = -1;

}  // namespace

bool TerminalRawMode(bool interrupt)
{
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_mode) != 0) return false;
    termios mode = saved_mode;
    mode.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG | IEXTEN);
    if (interrupt) {
        // Ctrl+C alone signals: no suspend or quit that would leave the screen as the program has it.
        mode.c_lflag |= ISIG;
        mode.c_cc[VQUIT] = _POSIX_VDISABLE;
        mode.c_cc[VSUSP] = _POSIX_VDISABLE;
    }
    mode.c_iflag &= ~tcflag_t(ICRNL | INLCR | IXON);
    mode.c_cc[VMIN] = 0;
    mode.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &mode) != 0) return false;
    raw = true;
    return true;
}

void TerminalRestoreMode()
{
    if (!raw) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
    raw = false;
}

void HoldScreen(Handle screen) { held_screen = std::sig_atomic_t(screen.raw); }

void GiveScreenBack(const char* text, std::size_t size, int stall_ms)
{
    if (const int fd = held_screen; fd >= 0) {
        held_screen = -1;
        WriteAll(Handle{fd}, text, size, stall_ms);
    }
}

Typed TerminalWait(int timeout_ms)
{
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (::poll(&fd, 1, timeout_ms) <= 0) return Typed::Nothing;
    return fd.revents & POLLIN ? Typed::Ready : Typed::Gone;
}

long TerminalRead(unsigned char* into, std::size_t room)
{
    // In raw mode with VMIN 0 a read of nothing is no typing or the end: the
    // caller tells them apart by whether TerminalWait said Ready.
    const ssize_t r = ::read(STDIN_FILENO, into, room);
    if (r >= 0) return long(r);
    return errno == EAGAIN || errno == EINTR ? TerminalNothing : TerminalFailed;
}

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO); }

void WriteStandardOutput(const char* text, std::size_t size) { WriteAll(Handle{STDOUT_FILENO}, text, size); }

bool WriteStandardError(const char* text, std::size_t size)
{
    return WriteAll(Handle{STDERR_FILENO}, text, size) == size;
}

}  // namespace pc
