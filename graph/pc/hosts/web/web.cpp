// The web host: the PC model shown on the page's canvas (web/page.js), the
// speaker through Web Audio, keys from the page's keyboard. In the web build
// it takes the window host's place, so it is the host PCHOST's default picks.
//
// The browser runs the page between the program's calls: a wait suspends the
// program's stack (Asyncify) and the page resumes it at the deadline. frame()
// keeps a copy of the picture and the DAC as they stand, so the page, which
// paints at the display's rate, always shows a whole frame.
#include <algorithm>
#include <cstring>
#include <string>

#include "graph/pc/core/host.hpp"
#include "graph/pc/core/internal.hpp"
#include "graph/pc/core/machine.hpp"
#include "graph/pc/core/pc_keys.hpp"
#include "graph/pc/pc.hpp"
#include "graph/pc/record/png.hpp"
#include "graph/pc/present/text_keys.hpp"

// The page's side, in pchost.js beside it.
extern "C" {
// Returns the test flags of the page: 1 to hash every frame. `keys` is the
// PC key table (pc_keys.hpp) as text: "NAME CH SCAN" items joined by commas.
int pchost_web_open(const Byte* display, const Byte* dac, const Byte* snapshot, const Byte* snapshot_dac,
                    const char* keys);
void pchost_web_mode(int mode);
// A new frame stands in the snapshot; its fingerprint when hashing, else 0.
void pchost_web_frame(unsigned hash_high, unsigned hash_low);
void pchost_web_present();
void pchost_web_tone(unsigned hz);
// Suspends the program until ms milliseconds (a fraction too) of the page's
// clock have passed, or until a key comes if for_key.
void pchost_web_wait(double ms, int for_key);
// Milliseconds since the page started the program.
double pchost_web_now_ms();
// The next key typed: -1 for none; a character as 0x1000000 + its code
// point; any other key as ch + 256 * scan.
int pchost_web_next_key();
void pchost_web_close();
}

namespace pc {
namespace {

Byte snapshot[ScreenWidth * ScreenHeight];
DacTable snapshot_dac;
bool hashing = false;
double last_yield_ms = 0;
// How late the last pause resumed, in milliseconds: the next pauses end that
// much earlier, so that a timer's lateness or the page's stall does not slow
// the program's pace. Up to a bound, so that a long stall (a hidden tab) is
// not followed by a rush of frames.
double late_ms = 0;
constexpr double MaxCatchUpMs = 50;

constexpr int TextKey = 0x1000000;
// A program that only tests for keys, never pausing, still lets the page
// paint and take keys this often.
constexpr double YieldEveryMs = 10;

void TakeKeys()
{
    for (int key; (key = pchost_web_next_key()) >= 0;) {
        if (key >= TextKey) {
            if (const Byte ch = Cp437(unsigned(key - TextKey))) QueueKey(ch, 0);
        } else {
            QueueKey(Byte(key & 0xFF), Byte(key >> 8));
        }
    }
}

// FNV-1a of the frame's picture, then the DAC as 8-bit colours: the
// fingerprint of the picture a PNG recording holds (tests/fingerprint.hpp).
unsigned long long Fingerprint()
{
    unsigned long long h = 14695981039346656037ull;
    for (std::size_t i = 0; i < DisplayBytes; ++i) h = (h ^ snapshot[i]) * 1099511628211ull;
    const DacTable& dac = snapshot_dac;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) h = (h ^ Rgb8(dac[i][c])) * 1099511628211ull;
    return h;
}

void Wait(double ms, bool for_key)
{
    pchost_web_wait(ms, for_key);
    last_yield_ms = pchost_web_now_ms();
    TakeKeys();
}

bool Open(const Settings& s, std::string& error)
{
    if (!s.record_dir.empty() || !s.record_gif.empty() || !s.screenshot.empty()) {
        error = std::string(s.screenshot.empty() ? "PCHOST_RECORD" : "PCHOST_SCREENSHOT") +
                ": the web build writes no pictures; save the screen with the page's Screenshot button";
        return false;
    }
    std::string keys;
    for (const PcKey& k : PcKeys)
        keys += (keys.empty() ? "" : ",") + std::string(k.name) + " " + std::to_string(k.ch) + " " +
                std::to_string(k.scan);
    hashing = pchost_web_open(DisplayMemory, &Dac()[0][0], snapshot, &snapshot_dac[0][0], keys.c_str()) & 1;
    late_ms = 0;
    last_yield_ms = pchost_web_now_ms();
    return true;
}

void Mode(Byte mode) { pchost_web_mode(mode); }

void Frame()
{
    std::memcpy(snapshot, FramePicture(), sizeof snapshot);
    std::memcpy(snapshot_dac, Dac(), sizeof snapshot_dac);
    const unsigned long long h = hashing ? Fingerprint() : 0;
    pchost_web_frame(unsigned(h >> 32), unsigned(h));
}

void Present() { pchost_web_present(); }
void Tone(unsigned hz) { pchost_web_tone(hz); }
// The pause ends at its deadline, `asked_ns` + ms, less the lateness of the
// last one; what this pause cannot make up is still late at its end.
void Sleep(unsigned ms, long long asked_ns)
{
    const double left_ms = double(ms) - double(MonotonicNs() - asked_ns) / 1e6 - late_ms;
    const double deadline = pchost_web_now_ms() + left_ms;
    Wait(std::max(left_ms, 0.0), false);
    late_ms = std::clamp(last_yield_ms - deadline, 0.0, MaxCatchUpMs);
}

void Poll()
{
    TakeKeys();
    if (pchost_web_now_ms() - last_yield_ms >= YieldEveryMs) Wait(0, false);
}

void WaitInput()
{
    Present();  // what the program drew before it waits
    Wait(100, true);
    late_ms = 0;  // the pace starts again after a wait for keys
}

bool HasKeyboard() { return true; }
std::uint64_t NowMs() { return std::uint64_t(pchost_web_now_ms()); }
void Close() { pchost_web_close(); }

}  // namespace

const Host WebHost = {"web", Open, Mode, Frame, Present, Tone, Sleep, Poll, WaitInput, HasKeyboard, NowMs, Close};
// The host the settings name the window: in this build, the page.
const Host WindowHost = WebHost;

}  // namespace pc
