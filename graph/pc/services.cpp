// The PC model's life and its console services: start and end, the key
// queue, the speaker, the timer, the trace and the pictures.
#include <atomic>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "graph/pc/internal.hpp"
#include "graph/pc/png.hpp"
#include "graph/pc/terminal.hpp"

namespace pc {
namespace {

bool started = false;
bool exiting = false;
Settings settings;
const Host* host = &HeadlessHost;
FILE* trace = nullptr;

// The keyboard buffer: up to 15 keys, oldest first.
struct Key {
    Byte ch, scan;
};
Key queue[KeyQueueSize];
std::size_t queue_head = 0, queue_count = 0;
int pending_scan = -1;  // scan code that the next getch returns, after a 0

unsigned long delay_calls = 0;          // delay calls so far, counted from 1
std::size_t next_script = 0;            // first scripted key not yet queued
unsigned long delays_since_kbhit = 0;

int known_status = 0;  // the exit status, where the C library does not tell it
volatile std::sig_atomic_t quit_reason = 0;
bool quit_noted = false;

[[noreturn]] void Refuse(const std::string& message)
{
    std::fprintf(stderr, "pchost: %s\n", message.c_str());
    std::exit(2);
}

void NoteQuit()
{
    if (quit_reason == 0 || quit_noted) return;
    quit_noted = true;
    if (quit_reason == QuitWindow) Trace("quit window");
    else Trace("quit signal %d", int(quit_reason));
}

// The first signal asks the program to end after its frame; a second one,
// when the program is not listening, ends it at once, the terminal restored.
void OnSignal(int signo)
{
    if (quit_reason != 0) {
        TerminalRestore();
        std::signal(signo, SIG_DFL);
        std::raise(signo);
        return;
    }
    RequestQuit(signo);
}

void AtExit(int status, void*)
{
    exiting = true;
    if (VideoMode() == GraphicsMode) WriteScreenshot();
    host->close();
    TerminalRestore();
    Trace("exit %d", status);
    if (trace) std::fclose(trace);
    trace = nullptr;
}

#ifndef __GLIBC__
void AtExitKnown() { AtExit(known_status, nullptr); }
#endif

void Record()
{
    if (settings.record_dir.empty() || VideoMode() != GraphicsMode) return;
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06lu.png", delay_calls);
    std::string error;
    if (!WritePng(settings.record_dir + name, DisplayMemory, ScreenWidth, ScreenHeight, Dac(), error))
        Fatal("PCHOST_RECORD: " + error);
}

void ReleaseScriptedKeys()
{
    const auto& keys = settings.keys;
    while (next_script < keys.size() && keys[next_script].after_delay <= delay_calls) {
        QueueKey(keys[next_script].ch, keys[next_script].scan);
        ++next_script;
    }
}

bool KeyWaiting() { return pending_scan >= 0 || queue_count > 0; }

}  // namespace

void Start()
{
    if (started) return;
    started = true;
    std::string error;
    const EnvReader env = [](const char* name) -> const char* { return std::getenv(name); };
    if (!ReadSettings(env, settings, error) || !CheckPaths(settings, error)) Refuse(error);
    host = settings.host == Settings::Host::Headless ? &HeadlessHost : &WindowHost;
    if (settings.host == Settings::Host::Headless && !settings.keys_scripted && !isatty(STDIN_FILENO))
        Refuse("the headless host has no keyboard: standard input is not a terminal; "
               "script the keys with PCHOST_KEYS, e.g. PCHOST_KEYS=1000:32 (key 32 after the 1000th delay)");
    if (!host->open(settings, error)) Refuse(error);
    if (!settings.trace.empty()) {
        trace = std::fopen(settings.trace.c_str(), "w");
        if (!trace) {
            host->close();
            Refuse("PCHOST_TRACE: cannot write \"" + settings.trace + "\"");
        }
        static char buffer[1 << 16];
        std::setvbuf(trace, buffer, _IOFBF, sizeof buffer);
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
#ifdef __GLIBC__
    on_exit(AtExit, nullptr);  // tells the status of any exit
#else
    std::atexit(AtExitKnown);
#endif
}

void EnsureStarted()
{
    if (!started) Start();
}

const Host& ActiveHost() { return *host; }

void Trace(const char* format, ...)
{
    if (!trace) return;
    std::fprintf(trace, "%llu ", static_cast<unsigned long long>(host->now_ms()));
    va_list args;
    va_start(args, format);
    std::vfprintf(trace, format, args);
    va_end(args);
    std::fputc('\n', trace);
}

void WriteScreenshot()
{
    if (settings.screenshot.empty()) return;
    std::string error;
    if (!WritePng(settings.screenshot, DisplayMemory, ScreenWidth, ScreenHeight, Dac(), error)) {
        if (exiting) std::fprintf(stderr, "pchost: PCHOST_SCREENSHOT: %s\n", error.c_str());
        else Fatal("PCHOST_SCREENSHOT: " + error);
    }
}

bool QueueKey(Byte ch, Byte scan)
{
    if (queue_count == KeyQueueSize) {
        Trace(ch ? "keydrop %u" : "keydrop 0 %u", unsigned(ch ? ch : scan));
        return false;
    }
    queue[(queue_head + queue_count) % KeyQueueSize] = {ch, scan};
    ++queue_count;
    Trace(ch ? "keyin %u" : "keyin 0 %u", unsigned(ch ? ch : scan));
    return true;
}

void RequestQuit(int reason)
{
    if (quit_reason == 0) quit_reason = reason;
}

bool QuitRequested() { return quit_reason != 0; }

void Fatal(const std::string& message)
{
    std::fprintf(stderr, "pchost: %s\n", message.c_str());
    if (exiting) _exit(2);
    known_status = 2;
    std::exit(2);
}

void ResetForTest(const Settings& s)
{
    started = true;
    settings = s;
    host = &HeadlessHost;
    queue_head = queue_count = 0;
    pending_scan = -1;
    delay_calls = next_script = delays_since_kbhit = 0;
    quit_reason = 0;
    quit_noted = false;
    ResetVideo();
}

}  // namespace pc

using namespace pc;

int getch()
{
    EnsureStarted();
    if (pending_scan >= 0) {
        const int scan = pending_scan;
        pending_scan = -1;
        Trace("getch %d", scan);
        return scan;
    }
    bool shown = false;
    for (;;) {
        host->poll();
        NoteQuit();
        if (queue_count > 0) break;
        if (QuitRequested()) {
            Trace("getch 27");
            return 27;  // as if Esc had been pressed
        }
        if (!host->has_keyboard()) {
            // No key can come but a scripted one: the wait lasts until it comes.
            if (next_script == settings.keys.size())
                Fatal("the program waits for a key, and PCHOST_KEYS has no more keys to give");
            QueueKey(settings.keys[next_script].ch, settings.keys[next_script].scan);
            ++next_script;
            continue;
        }
        if (!shown) host->frame();  // what the program drew before it waits
        shown = true;
        host->wait_input();
    }
    const Key key = queue[queue_head];
    queue_head = (queue_head + 1) % KeyQueueSize;
    --queue_count;
    if (key.ch == 0) pending_scan = key.scan;
    Trace("getch %u", unsigned(key.ch));
    return key.ch;
}

int kbhit()
{
    EnsureStarted();
    host->poll();
    // A program that does not pause between frames is shown at its key tests.
    if (delays_since_kbhit == 0) host->frame();
    delays_since_kbhit = 0;
    NoteQuit();
    return KeyWaiting() || QuitRequested();
}

void sound(unsigned hz)
{
    EnsureStarted();
    Trace("sound %u", hz);
    host->tone(hz);
}

void nosound()
{
    EnsureStarted();
    Trace("nosound");
    host->tone(0);
}

void delay(unsigned ms)
{
    EnsureStarted();
    ++delay_calls;
    ++delays_since_kbhit;
    Trace("delay %u", ms);
    Record();
    host->frame();
    host->sleep(ms);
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
