#include "graph/pc/os/terminal.hpp"

#include <cerrno>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "graph/pc/os/write.hpp"

namespace pc {
namespace {

termios saved_mode{};
volatile bool raw = false;

}  // namespace

bool TerminalRawMode()
{
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_mode) != 0) return false;
    termios mode = saved_mode;
    mode.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG | IEXTEN);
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
