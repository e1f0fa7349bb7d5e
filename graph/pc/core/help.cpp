// --help and --version: the help text, kept in this one place and one screen
// long, and the command line read when the layer starts.
#include "graph/pc/core/help.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

#include "graph/pc/core/internal.hpp"
#include "pcgraph_version.hpp"

namespace pc {
namespace {

// "$0" stands for the program's name.
constexpr const char* HelpText =
    R"(Usage: $0 [--help | --version]
$0 is a program on pcgraph )" PCGRAPH_VERSION_STRING R"(: it draws in 320 x 200 with 256 colours
and uses the PC's keyboard, speaker and timer, all served by a host chosen
with PCHOST. It takes no arguments.

Keys in the window:
  any key       ends the animation after its frame
  Alt+Enter     fullscreen on and off
  Ctrl+F5       saves a screenshot: $0-0001.png, $0-0002.png, ...
  Ctrl+Shift+F5 starts and stops a GIF recording: $0-0001.gif, ...
                (also Alt+Ctrl+F5 where the desktop passes it on)
  Closing the window, Ctrl+C or SIGTERM end it as a key does.

Settings, environment variables read at start:
  PCHOST=sdl           a window, sound and keyboard (the default)
  PCHOST=headless      no window, no sound, virtual time
  PCHOST_KEYS=N:C,...  scripted keys: key C (1..255) enters the queue when
                       the N-th delay call returns; N:0:S an extended key of
                       scan code S. Set but blank is an error; unset, keys
                       come from the window or the terminal
  PCHOST_RECORD=DIR    one PNG per pause, DIR/frame-NNNNNN.png (folders made)
  PCHOST_RECORD=F.gif  one animated GIF, playing at the program's speed
  PCHOST_SCREENSHOT=F  F.png or F.gif: the screen as shown just before the
                       switch back to text mode (or at exit in graphics);
                       other extensions are refused
  PCHOST_TRACE=FILE    one line per PC event
  PCHOST_REALTIME=1    headless delay really sleeps (default 0)
  PCHOST_SCALE=fit     fills the window at 4:3 (the default); integer: whole
                       multiples only
  PCHOST_VIEW=drawn    every pixel the frame drew, as a PC monitor showed it
                       while drawing (the default); memory: display memory at
                       the pause only
  SDL_VIDEODRIVER, SDL_AUDIODRIVER are honoured as SDL documents them.

Exit status: 0 normal end, 1 the libraries' fatal conditions, 2 the host
could not serve the run (one line on standard error, "pchost: ...").
)";

void Put(const char* text, const char* name, std::FILE* out)
{
    for (const char* at; (at = std::strstr(text, "$0")) != nullptr; text = at + 2) {
        std::fwrite(text, 1, std::size_t(at - text), out);
        std::fputs(name, out);
    }
    std::fputs(text, out);
}

}  // namespace

bool AnswerArguments(int argc, const char* const* argv, std::FILE* out)
{
    const char* name = argc > 0 && argv[0] && *argv[0] ? argv[0] : "program";
    if (const char* slash = std::strrchr(name, '/'); slash && slash[1]) name = slash + 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            Put(HelpText, name, out);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            Put("$0 (pcgraph) " PCGRAPH_VERSION_STRING "\n", name, out);
            return true;
        }
    }
    return false;
}

std::string ProgramName()
{
#ifdef __GLIBC__
    return program_invocation_short_name;
#else
    return "pcgraph";
#endif
}

void AnswerCommandLine()
{
    static bool done = false;
    if (done) return;
    done = true;
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // The arguments, each ended by a NUL, as the process was started.
    std::FILE* file = std::fopen("/proc/self/cmdline", "rb");
    if (!file) return;
    std::string all;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) all.append(chunk, n);
    std::fclose(file);
    std::vector<const char*> argv;
    for (std::size_t at = 0; at < all.size(); at += std::strlen(all.c_str() + at) + 1)
        argv.push_back(all.c_str() + at);
    if (!AnswerArguments(int(argv.size()), argv.data(), stdout)) return;
    // Answered only once it is all written: a closed or full output fails.
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    const int cause = errno;
    if (flushed && close(STDOUT_FILENO) == 0) std::exit(0);
    std::fprintf(stderr, "pchost: cannot write the answer to standard output: %s\n",
                 std::strerror(flushed ? errno : cause));
    std::exit(2);
#endif
}

}  // namespace pc
