// The web host: the PC model shown on the page's canvas (web/page.js), the
// speaker through Web Audio, keys from the page's keyboard: the web build's
// default host. A back end on the top floor: of the core it includes
// host.hpp only.
//
// The browser runs the page between the program's calls: a wait suspends the
// program's stack (Asyncify) and the page resumes it at the deadline. frame()
// keeps a copy of the picture and the DAC as they stand, so the page, which
// paints at the display's rate, always shows a whole frame.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "graph/pc/base/colour.hpp"
#include "graph/pc/base/fingerprint.hpp"
#include "graph/pc/base/screen.hpp"
#include "graph/pc/core/host.hpp"
#include "graph/pc/pc.hpp"
#include "graph/pc/present/pc_keys.hpp"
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

// The host's state, all of it.
struct WebState {
    Byte snapshot[ScreenWidth * ScreenHeight]{};  // the last frame, for the page to paint
    DacTable snapshot_dac{};
    bool hashing = false;     // the page's test flag: a fingerprint of every frame
    double last_yield_ms = 0;  // when the program last let the page run
    // How late the last pause resumed, in milliseconds: the next pauses end
    // that much earlier, so that a timer's lateness or the page's stall does
    // not slow the program's pace. Up to a bound, so that a long stall (a
    // hidden tab) is not followed by a rush of frames.
    double late_ms = 0;
} state;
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

// The frame's fingerprint with the DAC as 8-bit colours: that of the picture
// a PNG recording holds.
std::uint64_t Fingerprint()
{
    std::uint64_t h = FingerprintAdd(FingerprintStart, state.snapshot, DisplayBytes);
    for (const auto& entry : state.snapshot_dac)
        for (const Byte c : entry) {
            const unsigned char rgb = Rgb8(c);
            h = FingerprintAdd(h, &rgb, 1);
        }
    return h;
}

void Wait(double ms, bool for_key)
{
    pchost_web_wait(ms, for_key);
    state.last_yield_ms = pchost_web_now_ms();
    TakeKeys();
}

bool Open(const Settings& s, std::string& error)
{
    if (!s.record.empty() || !s.screenshot.empty()) {
        error = std::string(s.screenshot.empty() ? "PCHOST_RECORD" : "PCHOST_SCREENSHOT") +
                ": the web build writes no pictures; save the screen with the page's Screenshot button";
        return false;
    }
    std::string keys;
    for (const PcKey& k : PcKeys)
        keys += (keys.empty() ? "" : ",") + std::string(k.name) + " " + std::to_string(k.ch) + " " +
                std::to_string(k.scan);
    state.hashing = pchost_web_open(DisplayMemory, &Dac()[0][0], state.snapshot, &state.snapshot_dac[0][0], keys.c_str()) & 1;
    state.late_ms = 0;
    state.last_yield_ms = pchost_web_now_ms();
    return true;
}

void Mode(Byte mode, const Frame&) { pchost_web_mode(mode); }

void ShowFrame(const Frame& frame)
{
    std::memcpy(state.snapshot, frame.Pixels(), sizeof state.snapshot);
    std::memcpy(state.snapshot_dac, frame.dac, sizeof state.snapshot_dac);
    const std::uint64_t h = state.hashing ? Fingerprint() : 0;
    pchost_web_frame(unsigned(h >> 32), unsigned(h));
}

void Present() { pchost_web_present(); }
void Tone(unsigned hz) { pchost_web_tone(hz); }
// The pause ends at its deadline, `asked` + ms, less the lateness of the
// last one; what this pause cannot make up is still late at its end.
void Sleep(std::chrono::milliseconds ms, Clock::time_point asked)
{
    const double spent_ms = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
    const double left_ms = double(ms.count()) - spent_ms - state.late_ms;
    const double deadline = pchost_web_now_ms() + left_ms;
    Wait(std::max(left_ms, 0.0), false);
    state.late_ms = std::clamp(state.last_yield_ms - deadline, 0.0, MaxCatchUpMs);
}

void Poll()
{
    TakeKeys();
    if (pchost_web_now_ms() - state.last_yield_ms >= YieldEveryMs) Wait(0, false);
}

void WaitInput()
{
    Present();  // what the program drew before it waits
    Wait(100, true);
    state.late_ms = 0;  // the pace starts again after a wait for keys
}

std::chrono::milliseconds Now() { return std::chrono::milliseconds(std::uint64_t(pchost_web_now_ms())); }
void Close() { pchost_web_close(); }
void Reset() { state = {}; }

}  // namespace

extern const Host WebHost = {
    .name = "web",
    .summary = "the page: its canvas, Web Audio and keyboard",
    .real_time = true,
    .terminal_keys = false,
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
    .available = nullptr,  // taken when named or the default
};

}  // namespace pc
