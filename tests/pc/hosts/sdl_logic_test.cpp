// The window host's decisions, without a display: the frame hand-over and
// what a key means (its geometry and pacing are present/'s).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/pc/present/pc_keys.hpp"
#include "graph/pc/hosts/sdl/sdl.hpp"
#include "graph/pc/hosts/sdl/keys.hpp"

namespace pc {
namespace {

// One thread plays both sides in turn here, so the test pins down the order of the hand-over and
// not its locking: the program fills Back() and calls Publish(), the video side calls Take() and
// then reads Front().
TEST(WindowFrames, TheVideoThreadTakesTheNewestWholeFrame)
{
    auto exchange = std::make_unique<FrameExchange>();
    EXPECT_FALSE(exchange->Take()) << "nothing published yet";
    // No Take() comes between these three frames, so 1 and 2 are dropped and the next Take() must
    // give 3. Back() is asked for again each round, not kept across Publish().
    for (Byte n : {Byte(1), Byte(2), Byte(3)}) {
        Picture& p = exchange->Back();
        // One value fills the whole picture, so a single pixel tells which frame it belongs to.
        std::fill(std::begin(p.pixels), std::end(p.pixels), n);
        p.dac[0][0] = n;
        exchange->Publish();
    }
    ASSERT_TRUE(exchange->Take());
    EXPECT_EQ(exchange->Front().pixels[0], 3) << "the newest";
    EXPECT_FALSE(exchange->Take()) << "each frame is taken once";
    // The program fills its next frames while the video thread shows one.
    for (Byte n : {Byte(4), Byte(5)}) {
        Picture& p = exchange->Back();
        std::fill(std::begin(p.pixels), std::end(p.pixels), n);
        // Read after the back picture is filled: were it the same memory as the front one, the
        // last pixel would already be 4. In the second round 4 is published but not taken, so
        // Publish() alone must not change Front() either.
        EXPECT_EQ(exchange->Front().pixels[ScreenWidth * ScreenHeight - 1], 3) << "never torn";
        exchange->Publish();
    }
    ASSERT_TRUE(exchange->Take());
    EXPECT_EQ(exchange->Front().pixels[0], 5);
    // The first and the last pixel agree only if the whole frame came over.
    EXPECT_EQ(exchange->Front().pixels[ScreenWidth * ScreenHeight - 1], 5);
}

TEST(WindowKeys, EachKeyMeansWhatItSays)
{
    // In a row with KeyAction::Key exactly one of ch and scan is nonzero; with any other action
    // both are 0.
    struct Case {
        const char* what;
        SDL_Keycode sym;
        std::uint16_t mod;
        KeyAction action;
        Byte ch, scan;
    };
    // Ctrl decides for F5: alone it gives a screenshot, with Alt or Shift a recording, and without
    // it Alt and Shift change nothing. Left and right modifiers are mixed so that neither side
    // alone will do. Ctrl with a letter gives its place in the alphabet, c 3 and z 26.
    const Case cases[] = {
        {"Alt+Enter: fullscreen", SDLK_RETURN, KMOD_LALT, KeyAction::Fullscreen, 0, 0},
        {"Alt+keypad Enter: fullscreen", SDLK_KP_ENTER, KMOD_RALT, KeyAction::Fullscreen, 0, 0},
        {"Ctrl+F5: a screenshot", SDLK_F5, KMOD_LCTRL, KeyAction::Screenshot, 0, 0},
        {"Alt+Ctrl+F5: a recording", SDLK_F5, KMOD_RCTRL | KMOD_LALT, KeyAction::Record, 0, 0},
        {"Ctrl+Shift+F5: a recording", SDLK_F5, KMOD_LCTRL | KMOD_RSHIFT, KeyAction::Record, 0, 0},
        {"F5", SDLK_F5, KMOD_NONE, KeyAction::Key, 0, 63},
        {"Alt+F5 is F5", SDLK_F5, KMOD_LALT, KeyAction::Key, 0, 63},
        {"Shift+F5 is F5", SDLK_F5, KMOD_LSHIFT, KeyAction::Key, 0, 63},
        {"F12", SDLK_F12, KMOD_NONE, KeyAction::Key, 0, 134},
        {"Up", SDLK_UP, KMOD_NONE, KeyAction::Key, 0, 72},
        {"Delete", SDLK_DELETE, KMOD_NONE, KeyAction::Key, 0, 83},
        {"Enter", SDLK_RETURN, KMOD_NONE, KeyAction::Key, 13, 0},
        {"Ctrl+Enter is Enter", SDLK_RETURN, KMOD_LCTRL, KeyAction::Key, 13, 0},
        {"Esc", SDLK_ESCAPE, KMOD_NONE, KeyAction::Key, 27, 0},
        {"Backspace", SDLK_BACKSPACE, KMOD_NONE, KeyAction::Key, 8, 0},
        {"Tab", SDLK_TAB, KMOD_NONE, KeyAction::Key, 9, 0},
        {"Ctrl+C", SDLK_c, KMOD_LCTRL, KeyAction::Key, 3, 0},
        {"Ctrl+Z", SDLK_z, KMOD_RCTRL, KeyAction::Key, 26, 0},
        {"a letter comes as text", SDLK_a, KMOD_NONE, KeyAction::None, 0, 0},
        {"a shifted letter comes as text", SDLK_a, KMOD_LSHIFT, KeyAction::None, 0, 0},
        {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, KeyAction::None, 0, 0},
        {"Ctrl alone", SDLK_LCTRL, KMOD_LCTRL, KeyAction::None, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KeyPress k = MapKeyDown(c.sym, c.mod);
        EXPECT_EQ(k.action, c.action);
        EXPECT_EQ(k.ch, c.ch);
        EXPECT_EQ(k.scan, c.scan);
    }
}

// The window's keys are the one PC key table's (present/pc_keys.hpp): each
// key of it, by SDL's name for it, gives its character or scan code.
TEST(WindowKeys, EveryKeyOfThePcKeyTable)
{
    for (const PcKey& k : PcKeys) {
        std::string name(k.name);
        // SDL names the arrows without the prefix: "ArrowUp" becomes "Up".
        if (name.starts_with("Arrow")) name.erase(0, 5);
        if (name == "Enter") name = "Return";
        SCOPED_TRACE(name);
        const SDL_Keycode sym = SDL_GetKeyFromName(name.c_str());
        // A name SDL does not know ends the test here, before it can reach MapKeyDown as a key.
        ASSERT_NE(sym, SDLK_UNKNOWN);
        const KeyPress press = MapKeyDown(sym, KMOD_NONE);
        EXPECT_EQ(press.action, KeyAction::Key);
        EXPECT_EQ(press.ch, k.ch);
        EXPECT_EQ(press.scan, k.scan);
    }
}

}  // namespace
}  // namespace pc
