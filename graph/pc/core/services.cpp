// The console services a program calls: the keyboard and its queue, the
// speaker, the timer, the text attributes; the trace of each.
#include <cstdarg>
#include <cstdint>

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
    QuitAsked();
}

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

void Trace(const char* format, ...)
{
    if (!model.trace.out.IsOpen()) return;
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
        if (!shown) HandFrame(Moment::Wait);  // what the program drew before it waits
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
        HandFrame(Moment::Wait);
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
    HandFrame(Moment::Pause);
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
