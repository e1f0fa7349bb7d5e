// The PC model's life and its console services: start and end, the key
// queue, the speaker, the timer, the trace and the pictures.
#include <atomic>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "graph/pc/help.hpp"
#include "graph/pc/internal.hpp"
#include "graph/pc/model.hpp"
#include "graph/pc/png.hpp"
#include "graph/pc/terminal.hpp"

namespace pc {
namespace {

// Used by Start before the exit handler is registered, so AtExit does not run: whatever is already
// open must be closed by the caller first.
[[noreturn]] void Refuse(const std::string& message)
{
    std::fprintf(stderr, "pchost: %s\n", message.c_str());
    std::exit(2);
}

// The signal handler only stores the reason; the trace line is written here, from getch and kbhit,
// because stdio must not be used inside a signal handler.
void NoteQuit()
{
    if (model.quit_reason == 0 || model.quit_noted) return;
    model.quit_noted = true;
    if (model.quit_reason == QuitWindow) Trace("quit window");
    else Trace("quit signal %d", int(model.quit_reason));
}

// The first signal asks the program to end after its frame; a second one,
// when the program is not listening, ends it at once, the terminal restored.
void OnSignal(int signo)
{
    // Closing the window also sets quit_reason, so a first signal after that already counts as the
    // second request.
    if (model.quit_reason != 0) {
        TerminalRestore();
        // With the default action back, the raised signal ends the process as a signal death,
        // which the parent process can see.
        std::signal(signo, SIG_DFL);
        std::raise(signo);
        return;
    }
    RequestQuit(signo);
}

void AtExit(int status, void*)
{
    // Set first, because Fatal and WriteScreenshot behave differently once the exit is under way.
    model.exiting = true;
    if (VideoMode() == GraphicsMode) WriteScreenshot();
    model.host->close();
    TerminalRestore();
    // Trace asks the host for the time even after close, so a host's now_ms must keep working
    // then.
    Trace("exit %d", status);
    if (model.trace) std::fclose(model.trace);
    model.trace = nullptr;
}

#ifndef __GLIBC__
// atexit handlers are not given the status, so this reports the one Fatal stored.
void AtExitKnown() { AtExit(model.known_status, nullptr); }
#endif

void Record()
{
    if (model.settings.record_dir.empty() || VideoMode() != GraphicsMode) return;
    char name[32];
    // delay has already counted this call, so the first possible name is frame-000001.png. Delays
    // in text mode count too and leave gaps in the numbers. The buffer just holds the longest
    // 64-bit count: 7 + 20 + 4 characters and the final zero make 32.
    std::snprintf(name, sizeof name, "/frame-%06lu.png", model.delay_calls);
    std::string error;
    if (!WritePng(model.settings.record_dir + name, FramePicture(), ScreenWidth, ScreenHeight, Dac(), error))
        Fatal("PCHOST_RECORD: " + error);
}

void ReleaseScriptedKeys()
{
    const auto& keys = model.settings.keys;
    // The keys are sorted by after_delay, so the loop can stop at the first one not yet due. With
    // keys at 3, 3 and 5, the third delay queues two and the fifth queues the last.
    while (model.next_script < keys.size() && keys[model.next_script].after_delay <= model.delay_calls) {
        QueueKey(keys[model.next_script].ch, keys[model.next_script].scan);
        ++model.next_script;
    }
}

// The scan code still owed after an extended key's 0 counts as a waiting key.
bool KeyWaiting() { return model.pending_scan >= 0 || model.queue_count > 0; }

}  // namespace

void Start()
{
    if (model.started) return;
    AnswerCommandLine();
    // Set before the remaining steps, so that EnsureStarted called during them does not start
    // again.
    model.started = true;
    std::string error;
    // The lambda adapts getenv, which returns char*, to the const char* that EnvReader requires.
    const EnvReader env = [](const char* name) -> const char* { return std::getenv(name); };
    if (!ReadSettings(env, model.settings, error) || !CheckPaths(model.settings, error)) Refuse(error);
    model.host = model.settings.host == Settings::Host::Headless ? &HeadlessHost : &WindowHost;
    // keys_scripted is also true for an empty PCHOST_KEYS, so a program that reads no keys can run
    // headless without a terminal.
    if (model.settings.host == Settings::Host::Headless && !model.settings.keys_scripted && !isatty(STDIN_FILENO))
        Refuse("the headless host has no keyboard: standard input is not a terminal; "
               "script the keys with PCHOST_KEYS, e.g. PCHOST_KEYS=1000:32 (key 32 after the 1000th delay)");
    if (!model.host->open(model.settings, error)) Refuse(error);
    if (!model.settings.trace.empty()) {
        model.trace = std::fopen(model.settings.trace.c_str(), "w");
        if (!model.trace) {
            model.host->close();
            Refuse("PCHOST_TRACE: cannot write \"" + model.settings.trace + "\"");
        }
        // Static because the stream uses the buffer until AtExit closes it, long after Start has
        // returned.
        static char buffer[1 << 16];
        std::setvbuf(model.trace, buffer, _IOFBF, sizeof buffer);
    }
    // The flags stay zero, without SA_RESTART, so a signal interrupts a blocking sleep and the
    // quit request is noticed early.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
#ifdef __GLIBC__
    // Registered last, so AtExit can rely on an open host.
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

void Trace(const char* format, ...)
{
    if (!model.trace) return;
    std::fprintf(model.trace, "%llu ", static_cast<unsigned long long>(model.host->now_ms()));
    va_list args;
    va_start(args, format);
    std::vfprintf(model.trace, format, args);
    va_end(args);
    std::fputc('\n', model.trace);
}

void WriteScreenshot()
{
    if (model.settings.screenshot.empty()) return;
    std::string error;
    if (!WritePng(model.settings.screenshot, FramePicture(), ScreenWidth, ScreenHeight, Dac(), error)) {
        // Already in AtExit: only report, so that the host is still closed and the terminal
        // restored. Fatal would end the process here.
        if (model.exiting) std::fprintf(stderr, "pchost: PCHOST_SCREENSHOT: %s\n", error.c_str());
        else Fatal("PCHOST_SCREENSHOT: " + error);
    }
}

// A ring buffer: with the head at slot 2 and 3 keys held, the new key goes to slot 5, modulo
// KeyQueueSize. When it is full the new key is dropped and the older ones stay.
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
    // The first reason is kept. OnSignal calls this, so it must stay a plain store.
    if (model.quit_reason == 0) model.quit_reason = reason;
}

bool QuitRequested() { return model.quit_reason != 0; }

void Fatal(const std::string& message)
{
    std::fprintf(stderr, "pchost: %s\n", message.c_str());
    // Calling exit again from an exit handler is undefined, so the process ends directly.
    if (model.exiting) _exit(2);
    model.known_status = 2;
    std::exit(2);
}

}  // namespace pc

using namespace pc;

// An extended key takes two calls: for scan code 72 the first returns 0 and leaves 72 in
// pending_scan, which the next call returns before looking at the queue.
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
        // Tested after the queue, so keys already typed are handed out before the 27, which then
        // repeats on each further call.
        if (QuitRequested()) {
            Trace("getch 27");
            return 27;  // as if Esc had been pressed
        }
        if (!model.host->has_keyboard()) {
            // No key can come but a scripted one: the wait lasts until it comes.
            if (model.next_script == model.settings.keys.size())
                Fatal("the program waits for a key, and PCHOST_KEYS has no more keys to give");
            // The key is given without regard to its after_delay: while the program waits here, no
            // delay call can bring that moment nearer.
            QueueKey(model.settings.keys[model.next_script].ch, model.settings.keys[model.next_script].scan);
            ++model.next_script;
            continue;
        }
        if (!shown) EndFrame();  // what the program drew before it waits
        shown = true;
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
    if (model.delays_since_kbhit == 0) EndFrame();
    model.delays_since_kbhit = 0;
    NoteQuit();
    // A quit request counts as a key, so a program that tests kbhit goes on to getch and receives
    // 27.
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
    // A frequency of 0 means silence.
    model.host->tone(0);
}

void delay(unsigned ms)
{
    EnsureStarted();
    // Counted first, so that Record and ReleaseScriptedKeys both see this call's own number, from
    // 1. Scripted keys enter after the sleep, as if typed during the pause.
    ++model.delay_calls;
    ++model.delays_since_kbhit;
    Trace("delay %u", ms);
    Record();
    EndFrame();
    model.host->sleep(ms);
    ReleaseScriptedKeys();
}

// Like the other services, this can be the program's first call, so it starts the model itself.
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
