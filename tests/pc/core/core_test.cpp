// The core of the host layer: the key queue, the video services, the
// settings and the terminal's keys.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graph/pc/core/machine.hpp"
#include "graph/raster.hpp"
#include "graph/pc/pc.hpp"
#include "graph/pc/core/settings.hpp"
#include "graph/pc/core/terminal.hpp"
#include "testing/screen.hpp"

namespace {

class KeyQueue : public testing::Test {
protected:
    // The scripted key enters only when a first delay returns. Tests that call no delay therefore
    // start with an empty queue and see just the keys they put in.
    void SetUp() override { FreshMachine({{1, 'x', 0}}); }
};

TEST_F(KeyQueue, HoldsFifteenKeysAndDropsTheSixteenth)
{
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(pc::QueueKey(Byte('a' + i), 0)) << i;
    // The full queue refuses the new key and keeps the old ones: the reads below give a to o in
    // order, and then nothing is waiting.
    EXPECT_FALSE(pc::QueueKey('z', 0));
    for (int i = 0; i < 15; ++i) EXPECT_EQ(getch(), 'a' + i);
    EXPECT_FALSE(kbhit());
}

TEST_F(KeyQueue, KbhitLeavesTheKeyWaiting)
{
    EXPECT_FALSE(kbhit());
    pc::QueueKey('q', 0);
    EXPECT_TRUE(kbhit());
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), 'q');
    EXPECT_FALSE(kbhit());
}

TEST_F(KeyQueue, ExtendedKeyReadsAsZeroThenScanCode)
{
    // One queued key, but two reads: a character of 0 announces that the scan code follows.
    pc::QueueKey(0, 72);
    pc::QueueKey('b', 0);
    EXPECT_EQ(getch(), 0);
    EXPECT_TRUE(kbhit()) << "the scan code is still waiting";
    EXPECT_EQ(getch(), 72);
    EXPECT_EQ(getch(), 'b');
}

TEST_F(KeyQueue, ScriptedKeysEnterWhenTheirDelayReturns)
{
    // The first number counts calls of delay, not milliseconds: both keys enter when the second
    // call returns, in the order they are written.
    FreshMachine({{2, 'p', 0}, {2, 0, 59}});
    delay(5);
    EXPECT_FALSE(kbhit());
    delay(5);
    EXPECT_EQ(getch(), 'p');
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), 59);
}

TEST_F(KeyQueue, AWaitWithNoScriptedKeyLeftIsFatal)
{
    FreshMachine({});
    // With the script used up, a wait could never end, so the process exits instead. EXPECT_EXIT
    // runs the call in a child process, and the test itself goes on.
    EXPECT_EXIT(getch(), testing::ExitedWithCode(2), "PCHOST_KEYS has no more keys");
}

TEST_F(KeyQueue, AQuitRequestEndsWaitsAsAKey)
{
    // A quit request reads as Esc (27), so a program waiting for a key wakes up without knowing
    // about windows or signals.
    pc::RequestQuit(pc::QuitWindow);
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), 27);
}

class Video : public testing::Test {
protected:
    void SetUp() override { FreshMachine(); }
    // googletest builds a new fixture for each test, so both register sets start at zero every
    // time.
    REGS r{};
    SREGS s{};
};

TEST_F(Video, SetModeClearsDisplayMemoryUnlessAskedToKeepIt)
{
    // Fills memory with a colour other than 0, so that the clearing by the mode set can be seen.
    std::memset(DisplayMemory, 7, sizeof DisplayMemory);
    r.h.ah = 0;
    r.h.al = 0x13;
    int86(0x10, &r, &r);
    EXPECT_EQ(pc::VideoMode(), 0x13);
    EXPECT_TRUE(Lit().empty());
    DisplayMemory[5] = 9;
    // The call writes its results back into r, so both halves of AX are loaded again before each
    // call.
    r.h.ah = 0;
    // 0x93 is mode 0x13 with the top bit (0x80) set, which asks for memory to be kept.
    r.h.al = 0x93;
    int86(0x10, &r, &r);
    EXPECT_EQ(DisplayMemory[5], 9);
    r.h.ah = 0;
    r.h.al = 0x03;
    int86(0x10, &r, &r);
    EXPECT_EQ(pc::VideoMode(), 0x03);
}

// The drawn view shows what a frame drew even where the frame erased it
// again; display memory shows through where nothing was drawn.
TEST_F(Video, TheDrawnViewShowsEachFramesPixelsOverDisplayMemory)
{
    InitGraphics();
    auto shown = [](int x, int y) { return pc::FramePicture()[y * 320 + x]; };
    Plot(1, 0, 5);
    Plot(1, 0, 0);  // erased: still shown, in its colour
    Plot(2, 0, 7);
    Plot(2, 0, 0);
    Plot(2, 0, 9);  // the last colour other than 0
    Plot(3, 0, 4);  // stays in memory
    DisplayMemory[4] = 6;  // written around Plot: shown as memory holds it
    EXPECT_EQ(shown(1, 0), 5);
    EXPECT_EQ(shown(2, 0), 9);
    EXPECT_EQ(shown(3, 0), 4);
    EXPECT_EQ(shown(4, 0), 6);
    EXPECT_EQ(shown(0, 0), 0);
    delay(5);  // the frame ends
    EXPECT_EQ(shown(1, 0), 0) << "erased in an earlier frame: gone";
    EXPECT_EQ(shown(2, 0), 9) << "as memory holds it";
    // Drawn after the delay, so it belongs to the new frame. The mode set has to clear both the
    // record of that frame and display memory, or the 8 would still show.
    Plot(5, 0, 8);
    InitGraphics();
    EXPECT_EQ(shown(5, 0), 0) << "a mode set clears what was drawn";

    pc::Settings memory = HeadlessSettings();
    memory.view = pc::Settings::View::Memory;
    pc::ResetForTest(memory);
    InitGraphics();
    Plot(1, 0, 5);
    Plot(1, 0, 0);
    // Compares addresses, not contents: in this view no separate picture is built.
    EXPECT_EQ(pc::FramePicture(), DisplayMemory) << "the memory view is display memory";
}

TEST_F(Video, ReadPixel)
{
    DisplayMemory[7 * 320 + 3] = 42;
    r.x.ax = 0x0D00;
    r.x.cx = 3;
    r.x.dx = 7;
    int86(0x10, &r, &r);
    EXPECT_EQ(r.h.al, 42);
    // AX is loaded again because the answer came back in AL. Column 320 is the first one past the
    // right edge.
    r.x.ax = 0x0D00;
    r.x.cx = 320;
    int86(0x10, &r, &r);
    EXPECT_EQ(r.h.al, 0) << "a pixel off the screen reads as 0";
}

TEST_F(Video, DacBlockLoadFromTheDataSegment)
{
    // Static, so that the table lies in the data segment, where an offset from DS can reach it.
    // ES:DX points at it, BX is the first palette entry and CX the number of entries, three bytes
    // each.
    static Byte table[2][3] = {{63, 1, 2}, {255, 64, 0}};
    segread(&s);
    s.es = s.ds;
    r.x.ax = 0x1012;
    r.x.bx = 10;
    r.x.cx = 2;
    r.x.dx = DataOffset(table, sizeof table);
    int86x(0x10, &r, &r, &s);
    EXPECT_EQ(pc::Dac()[10][0], 63);
    EXPECT_EQ(pc::Dac()[10][2], 2);
    // Values are masked, not clamped: 255 keeps its low six bits and gives 63, while 64 has none
    // of them set and gives 0.
    EXPECT_EQ(pc::Dac()[11][0], 63) << "six bits kept";
    EXPECT_EQ(pc::Dac()[11][1], 0);
    EXPECT_EQ(DataOffset(table, sizeof table), r.x.dx) << "a table keeps its offset";
}

TEST_F(Video, FarAddressesAreChecked)
{
    static Byte small[3];
    segread(&s);
    s.es = s.ds;
    const Word off = DataOffset(small, sizeof small);
    // Works on its own copies of the registers, so each case changes just the values it names.
    auto load = [&](Word es, Word dx, Word bx, Word cx) {
        REGS q{};
        SREGS g = s;
        g.es = es;
        q.x.ax = 0x1012;
        q.x.bx = bx;
        q.x.cx = cx;
        q.x.dx = dx;
        int86x(0x10, &q, &q, &g);
    };
    EXPECT_EXIT(load(0x1234, off, 0, 1), testing::ExitedWithCode(2), "no such segment");
    // Entries 0 to 255 are a valid range, but they need 256 * 3 = 768 bytes and small has 3, so
    // the address is what fails.
    EXPECT_EXIT(load(s.ds, off, 0, 256), testing::ExitedWithCode(2), "does not lie within one table");
    EXPECT_EXIT(load(s.ds, 0, 0, 1), testing::ExitedWithCode(2), "does not lie within one table");
    // Entries 255 and 256 run past the palette. They would also need 6 bytes of a 3-byte table;
    // the message shows that the range is checked first.
    EXPECT_EXIT(load(s.ds, off, 255, 2), testing::ExitedWithCode(2), "exceed the 256");
    // One entry needs 3 bytes, and offset 65535 is the last in a segment.
    EXPECT_EXIT(load(VideoSeg, 65535, 0, 1), testing::ExitedWithCode(2), "does not lie within");
    r.x.ax = 0x0E41;
    EXPECT_EXIT(int86(0x10, &r, &r), testing::ExitedWithCode(2), "ax=0E41h is not served");
    // r still holds 0E41h, since the call above ran in a child and could not change it here.
    EXPECT_EXIT(int86(0x16, &r, &r), testing::ExitedWithCode(2), "int 16h is not served");
    r.x.ax = 0x0012;
    EXPECT_EXIT(int86(0x10, &r, &r), testing::ExitedWithCode(2), "mode 12h is not available");
}

// Stands in for the process environment, so the settings tests neither read nor alter the real
// one. Each case replaces it whole.
std::map<std::string, std::string> env;
// Returns null for a variable that is not set and "" for one set to nothing; the tests expect the
// two to be told apart. The pointer leads into env and is good only until env changes.
const char* FromEnv(const char* name)
{
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
}

TEST(Settings, ReadsEveryVariable)
{
    // An item is delay:character, or delay:0:scan for an extended key. A space after a comma is
    // accepted. Sorted by delay, 1000:32 moves from first to last.
    env = {{"PCHOST", "headless"}, {"PCHOST_KEYS", "1000:32, 5:0:72,5:13"}, {"PCHOST_REALTIME", "1"},
           {"PCHOST_SCALE", "integer"}, {"PCHOST_TRACE", "t"}, {"PCHOST_VIEW", "memory"},
           {"PCHOST_TERMINAL", "kitty"}};
    pc::Settings s;
    std::string error;
    ASSERT_TRUE(pc::ReadSettings(FromEnv, s, error)) << error;
    EXPECT_EQ(s.host, "headless");
    EXPECT_TRUE(s.keys_scripted);
    ASSERT_EQ(s.keys.size(), 3u);
    EXPECT_EQ(s.keys[0].after_delay, 5u);  // in the order they enter, ties as written
    EXPECT_EQ(s.keys[0].scan, 72);
    EXPECT_EQ(s.keys[1].ch, 13);
    EXPECT_EQ(s.keys[2].ch, 32);
    EXPECT_TRUE(s.realtime);
    EXPECT_TRUE(s.integer_scale);
    EXPECT_EQ(s.trace, "t");
    EXPECT_EQ(s.view, pc::Settings::View::Memory);
    EXPECT_EQ(s.terminal_mode, pc::Settings::TerminalMode::Kitty);

    env = {};
    // A new Settings, so that the values checked below cannot be left over from the first read.
    s = {};
    ASSERT_TRUE(pc::ReadSettings(FromEnv, s, error));
    EXPECT_EQ(s.host, "");  // the build's default
    EXPECT_FALSE(s.keys_scripted);
    EXPECT_EQ(s.view, pc::Settings::View::Drawn);
}

TEST(Settings, ABadSettingIsNamed)
{
    // In PCHOST_KEYS, delays start at 1, and characters and scan codes stop at 255. 5:0 is refused
    // because a character of 0 needs a scan code after it, and a comma at the end because it
    // leaves an empty item.
    const std::pair<std::map<std::string, std::string>, std::string> cases[] = {
        {{{"PCHOST", "vga"}}, "PCHOST: unknown host"},
        {{{"PCHOST_KEYS", "1000"}}, "PCHOST_KEYS: item 1"},
        {{{"PCHOST_KEYS", "5:32,0:32"}}, "PCHOST_KEYS: item 2"},
        {{{"PCHOST_KEYS", "5:256"}}, "PCHOST_KEYS"},
        {{{"PCHOST_KEYS", "5:0"}}, "PCHOST_KEYS"},
        {{{"PCHOST_KEYS", "5:0:256"}}, "PCHOST_KEYS"},
        {{{"PCHOST_KEYS", "5:x"}}, "PCHOST_KEYS"},
        {{{"PCHOST_KEYS", "5:32,"}}, "PCHOST_KEYS"},
        {{{"PCHOST_KEYS", ""}}, "PCHOST_KEYS: empty"},  // as $UNSET gives
        {{{"PCHOST_KEYS", " \t "}}, "PCHOST_KEYS: empty"},
        {{{"PCHOST_REALTIME", "yes"}}, "PCHOST_REALTIME"},
        {{{"PCHOST_SCALE", "3"}}, "PCHOST_SCALE"},
        {{{"PCHOST_VIEW", "both"}}, "PCHOST_VIEW"},
        {{{"PCHOST_TERMINAL", "SIXEL"}}, "PCHOST_TERMINAL: \"SIXEL\" is not auto, symbols, sixel, kitty or iterm; did you mean sixel?"},
        {{{"PCHOST_TERMINAL", "symbol"}}, "PCHOST_TERMINAL: \"symbol\" is not auto, symbols, sixel, kitty or iterm; did you mean symbols?"},
        {{{"PCHOST_TERMINAL", "iterm2"}}, "PCHOST_TERMINAL: \"iterm2\" is not auto, symbols, sixel, kitty or iterm; did you mean iterm?"},
    };
    for (const auto& [variables, message] : cases) {
        env = variables;
        pc::Settings s;
        std::string error;
        EXPECT_FALSE(pc::ReadSettings(FromEnv, s, error)) << message;
        // Finding the message at position 0 means that the error begins with it; a row may give
        // just the start of the text.
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// A value is shown on one short line whatever it holds.
TEST(Settings, ValuesInErrorsAreQuotedOnOneShortLine)
{
    // The limit of 60 counts bytes of the value, not of what is shown: 60 stray bytes come out as
    // 240 characters. A character is not split either: 59 x's and a two-byte character make 61
    // bytes, so the cut falls after the x's.
    const struct {
        const char* what;
        std::string value, shown;
    } cases[] = {
        {"plain", "vga", "\"vga\""},
        {"newline", "a\nb", "\"a\\nb\""},
        {"escape sequence", "\x1b[2J", "\"\\x1b[2J\""},
        {"quote and backslash", "a\"\\", "\"a\\\"\\\\\""},
        {"long", std::string(1 << 20, 'x'), "\"" + std::string(60, 'x') + "\"..."},
        {"cut before a whole character", std::string(59, 'x') + "\xC3\xA9", "\"" + std::string(59, 'x') + "\"..."},
        {"a C1 control (CSI)", "\xC2\x9B" "31m", "\"\\xc2\\x9b31m\""},
        {"a character past the C1 controls", "\xC2\xA0\xC3\xA9", "\"\xC2\xA0\xC3\xA9\""},
        {"bytes that are not UTF-8", "\x80\xFF\xC3(\xED\xA0\x80", "\"\\x80\\xff\\xc3(\\xed\\xa0\\x80\""},
        {"seventy stray bytes", std::string(70, '\x80'), "\"" + [] {
             std::string shown;
             for (int i = 0; i < 60; ++i) shown += "\\x80";
             return shown;
         }() + "\"..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pc::Quoted(c.value), c.shown);
        env = {{"PCHOST_VIEW", c.value}};
        pc::Settings s;
        std::string error;
        ASSERT_FALSE(pc::ReadSettings(FromEnv, s, error));
        EXPECT_EQ(error, "PCHOST_VIEW: " + c.shown + " is not drawn or memory");
    }
}

TEST(Settings, PathsAreCheckedBeforeAnythingIsWritten)
{
    const std::string dir = testing::TempDir() + "pcpaths/";
    // Clears what an earlier run may have left; the checks below depend on the folder being empty.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    pc::Settings s;
    std::string error;
    std::vector<std::string> made;
    // The record folder can be made but the screenshot's folder is missing, so the check fails
    // after it may already have made a, a/b and a/b/c.
    s.record = dir + "a/b/c";
    s.screenshot = dir + "missing/s.png";
    EXPECT_FALSE(pc::CheckPaths(s, made, error));
    EXPECT_EQ(error.rfind("PCHOST_SCREENSHOT", 0), 0u) << error;
    EXPECT_FALSE(std::filesystem::exists(dir + "a")) << "what the check made is gone when it fails";

    s.screenshot = dir + "a/b/c/s.png";  // inside the folder it makes
    s.trace = dir + "t";
    // On success the folders stay for the run to use and are listed in made, parents first, so
    // that the caller can undo them with RemoveFolders. The trace file is checked but not left
    // behind.
    ASSERT_TRUE(pc::CheckPaths(s, made, error)) << error;
    EXPECT_EQ(made, (std::vector<std::string>{dir + "a", dir + "a/b", dir + "a/b/c"})) << "made with its parents";
    EXPECT_TRUE(std::filesystem::is_directory(dir + "a/b/c"));
    EXPECT_TRUE(std::filesystem::is_empty(dir + "a/b/c")) << "the probe is gone";
    EXPECT_FALSE(std::filesystem::exists(dir + "t"));
    pc::RemoveFolders(made);
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "what the check made is gone again";

    // Each folder of the name is reached in one pass over it: 16 MB of
    // slashes are refused at once (walked again for every slash, they would
    // take days).
    s = pc::Settings{};
    s.record = std::string(std::size_t(16) << 20, '/');
    EXPECT_FALSE(pc::CheckPaths(s, made, error));
    EXPECT_EQ(error, "PCHOST_RECORD: \"" + std::string(60, '/') + "\"... is not a folder");
    EXPECT_TRUE(made.empty());
}

// Global because Collect is handed over as a plain function and has no other place to put the
// keys. Clear it before each decode.
std::vector<std::pair<int, int>> decoded;
void Collect(Byte ch, Byte scan) { decoded.push_back({ch, scan}); }

TEST(Terminal, DecodesTypedBytesIntoPcKeys)
{
    // Pairs are character and scan code, as QueueKey takes them. F1 may arrive as Esc O P; line
    // feed and carriage return both become Enter (13), and 7F becomes Backspace (8). Esc before a
    // byte that starts no sequence is a key of its own.
    const std::pair<std::string, std::vector<std::pair<int, int>>> cases[] = {
        {"a", {{'a', 0}}},
        {"\x1b[A\x1b[B\x1b[C\x1b[D", {{0, 72}, {0, 80}, {0, 77}, {0, 75}}},
        {"\x1b[H\x1b[F\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {{0, 71}, {0, 79}, {0, 73}, {0, 81}, {0, 82}, {0, 83}}},
        {"\x1bOP\x1b[15~\x1b[21~\x1b[24~", {{0, 59}, {0, 63}, {0, 68}, {0, 134}}},
        {"\x7f\n\r\t", {{8, 0}, {13, 0}, {13, 0}, {9, 0}}},
        {"\x1bx", {{27, 0}, {'x', 0}}},
    };
    for (const auto& [bytes, keys] : cases) {
        decoded.clear();
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
        // The result is the number of bytes used up; all of them must be, even with more input
        // still possible.
        EXPECT_EQ(pc::DecodeKeys(b, bytes.size(), false, Collect), bytes.size());
        EXPECT_EQ(decoded, keys);
    }
    // An escape sequence cut short waits for its rest, unless nothing more comes.
    decoded.clear();
    const unsigned char partial[] = {0x1b, '['};
    // Using 0 bytes tells the caller to keep them and try again with more. With the third argument
    // true nothing more is coming, so the same two bytes are taken as Esc and [.
    EXPECT_EQ(pc::DecodeKeys(partial, 2, false, Collect), 0u);
    EXPECT_TRUE(decoded.empty());
    EXPECT_EQ(pc::DecodeKeys(partial, 2, true, Collect), 2u);
    EXPECT_EQ(decoded, (std::vector<std::pair<int, int>>{{27, 0}, {'[', 0}}));
}

}  // namespace
