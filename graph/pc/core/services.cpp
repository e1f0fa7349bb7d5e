// The PC model's life and its console services: start and end, the key
// queue, the speaker, the timer, the trace and the pictures.
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "graph/pc/os/files.hpp"
#include "graph/pc/core/help.hpp"
#include "graph/pc/core/internal.hpp"
#include "graph/pc/core/model.hpp"
#include "graph/pc/core/terminal.hpp"
#include "graph/pc/os/trace.hpp"

namespace pc {
namespace {

[[noreturn]] void TraceFailed() { Fatal("PCHOST_TRACE: " + TraceFailure(model.trace, model.settings.trace)); }

// A pause, or a wait for a key: a live trace is in its file by the end of it.
void TracePause()
{
    if (!TraceAtPause(model.trace)) TraceFailed();
}

void NoteQuit()
{
    if (model.quit_reason == 0 || model.quit_noted) return;
    model.quit_noted = true;
    if (model.quit_reason == QuitWindow) Trace("quit window");
    else Trace("quit signal %d", int(model.quit_reason));
    // What is recorded is complete: a second signal during the program's
    // last steps finds it in place.
    PicturesAtQuit();
}

// The first signal asks the program to end after its frame; a second one,
// when the program is not listening, ends it at once: the trace written out
// and closed, no temporary file left, the terminal restored, and the process
// ended by the signal. Only async-signal-safe calls here.
void OnSignal(int signo)
{
    const int saved_errno = errno;
    if (model.quit_reason != 0) {
        TraceEndFromSignal(model.trace, signo);
        RemoveTemporaries();
        TerminalRestore();
        std::signal(signo, SIG_DFL);
        std::raise(signo);  // delivered when the handler returns
    } else {
        RequestQuit(signo);
    }
    errno = saved_errno;
}

// Everything the end of the program does, on every way out but the second
// signal: the last picture, the host, the terminal, the trace, and the
// temporary files of writes that did not finish. A failure here still makes
// the exit status 2.
void AtExit(int status, void*)
{
    model.exiting = true;
    bool failed = VideoMode() == GraphicsMode && !PicturesAtGraphicsEnd();
    model.host->close();
    TerminalRestore();
    Trace("exit %d", status);
    if (!TraceClose(model.trace)) {
        std::fprintf(stderr, "pchost: PCHOST_TRACE: %s\n", TraceFailure(model.trace, model.settings.trace).c_str());
        failed = true;
    }
    RemoveTemporaries();
    if (failed && status == 0) _exit(2);
}

// Descriptors 0, 1 and 2 that are closed are opened on /dev/null, so that
// no file of ours gets one of their numbers and standard error's lines.
void OpenStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened > fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

#ifndef __GLIBC__
void AtExitKnown() { AtExit(model.known_status, nullptr); }
#endif

void ReleaseScriptedKeys()
{
    const auto& keys = model.settings.keys;
    while (model.next_script < keys.size() && keys[model.next_script].after_delay <= model.delay_calls) {
        QueueKey(keys[model.next_script].ch, keys[model.next_script].scan);
        ++model.next_script;
    }
}

bool KeyWaiting() { return model.pending_scan >= 0 || model.queue_count > 0; }

}  // namespace

void Start(int argc, char* argv[], const char* description)
{
    if (!model.started) {
        std::string error;
        const int status = AnswerArguments(argc, argv, description, stdout, error);
        if (status == 2) Fatal(error);
        if (status == 0) std::exit(0);
    }
    Start();
}

void Start()
{
    if (model.started) return;
    model.started = true;
    OpenStandardDescriptors();  // before any file is opened
    std::string error;
    std::vector<std::string> made;  // folders made for the record, removed if the run does not start
    const auto refuse = [&made](const std::string& message) {
        RemoveFolders(made);
        Fatal(message);
    };
    const EnvReader env = [](const char* name) -> const char* { return std::getenv(name); };
    if (!CheckSettingNames(environ, error) || !ReadSettings(env, model.settings, error) ||
        !CheckPaths(model.settings, made, error))
        Fatal(error);
    model.host = model.settings.host.empty() ? Hosts().front() : FindHost(model.settings.host);
    if (model.host->terminal_keys && !model.settings.keys_scripted && !isatty(STDIN_FILENO))
        refuse("the " + std::string(model.host->name) +
               " host has no keyboard: standard input is not a terminal; "
               "script the keys with PCHOST_KEYS, e.g. PCHOST_KEYS=1000:32 (key 32 after the 1000th delay)");
    if (!model.host->open(model.settings, error)) refuse(error);
    // In real time the trace can be watched as the run goes.
    if (!model.settings.trace.empty() && !TraceOpen(model.trace, model.settings.trace, RealTime(), error)) {
        model.host->close();
        refuse("PCHOST_TRACE: " + error);
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signo);  // one handler at a time
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) sigaction(signo, &action, nullptr);
#ifdef __GLIBC__
    on_exit(AtExit, nullptr);  // tells the status of any exit
#else
    std::atexit(AtExitKnown);
#endif
}

void EnsureStarted()
{
    if (!model.started) Start();
}

const Host& ActiveHost() { return *model.host; }

std::uint64_t HostMs() { return std::uint64_t(model.host->now().count()); }

void Trace(const char* format, ...)
{
    if (model.trace.fd < 0) return;
    va_list args;
    va_start(args, format);
    const bool written = TraceLine(model.trace, HostMs(), format, args);
    va_end(args);
    if (!written) TraceFailed();
}

bool QueueKey(Byte ch, Byte scan)
{
    if (model.queue_count == KeyQueueSize) {
        Trace(ch ? "keydrop %u" : "keydrop 0 %u", unsigned(ch ? ch : scan));
        return false;
    }
    model.queue[(model.queue_head + model.queue_count) % KeyQueueSize] = {ch, scan};
    ++model.queue_count;
    Trace(ch ? "keyin %u" : "keyin 0 %u", unsigned(ch ? ch : scan));
    return true;
}

void RequestQuit(int reason)
{
    if (model.quit_reason == 0) model.quit_reason = reason;
}

bool QuitRequested() { return model.quit_reason != 0; }

void Fatal(const std::string& message)
{
    std::fprintf(stderr, "pchost: %s\n", message.c_str());
    model.known_status = 2;
    if (!model.exiting) std::exit(2);
    RemoveTemporaries();  // the exit handler does not get that far
    _exit(2);
}

}  // namespace pc

using namespace pc;

int getch()
{
    EnsureStarted();
    if (model.pending_scan >= 0) {
        const int scan = model.pending_scan;
        model.pending_scan = -1;
        Trace("getch %d", scan);
        return scan;
    }
    bool shown = false;
    for (;;) {
        model.host->poll();
        NoteQuit();
        if (model.queue_count > 0) break;
        if (QuitRequested()) {
            Trace("getch 27");
            return 27;  // as if Esc had been pressed
        }
        if (model.host->terminal_keys && model.settings.keys_scripted) {
            // No key can come but a scripted one: the wait lasts until it comes.
            if (model.next_script == model.settings.keys.size())
                Fatal("the program waits for a key, and PCHOST_KEYS has no more keys to give");
            QueueKey(model.settings.keys[model.next_script].ch, model.settings.keys[model.next_script].scan);
            ++model.next_script;
            continue;
        }
        if (!shown) EndFrame();  // what the program drew before it waits
        shown = true;
        TracePause();
        model.host->wait_input();
    }
    const Key key = model.queue[model.queue_head];
    model.queue_head = (model.queue_head + 1) % KeyQueueSize;
    --model.queue_count;
    if (key.ch == 0) model.pending_scan = key.scan;
    Trace("getch %u", unsigned(key.ch));
    return key.ch;
}

int kbhit()
{
    EnsureStarted();
    model.host->poll();
    // A program that does not pause between frames is shown at its key tests.
    if (model.delays_since_kbhit == 0) {
        EndFrame();
        TracePause();
    }
    model.delays_since_kbhit = 0;
    NoteQuit();
    return KeyWaiting() || QuitRequested();
}

void sound(unsigned hz)
{
    EnsureStarted();
    Trace("sound %u", hz);
    model.host->tone(hz);
}

void nosound()
{
    EnsureStarted();
    Trace("nosound");
    model.host->tone(0);
}

void delay(unsigned ms)
{
    EnsureStarted();
    const Clock::time_point asked = Clock::now();
    ++model.delay_calls;
    ++model.delays_since_kbhit;
    Trace("delay %u", ms);
    RecordPause();
    EndFrame();
    TracePause();
    model.host->sleep(std::chrono::milliseconds(ms), asked);
    ReleaseScriptedKeys();
}

void textcolor(int color)
{
    EnsureStarted();
    TerminalTextColor(color);
}

void textbackground(int color)
{
    EnsureStarted();
    TerminalTextBackground(color);
}

void clrscr()
{
    EnsureStarted();
    TerminalClear();
}
