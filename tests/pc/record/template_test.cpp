// A recorder of one's own is one folder and one line: the template
// (record/template/) and this file's own recorder, registered by the one
// line in tests/CMakeLists.txt (pcgraph_layer_with_recorders), get the
// finished frames at every moment, after the build's recorders.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graph/pc/core/machine.hpp"
#include "graph/pc/core/recorder.hpp"

namespace pc {
namespace {

struct Seen {
    Moment moment;
    unsigned long pauses;
    std::uint64_t clock_ms;
};
std::vector<Seen> seen;

bool Take(const Frame& frame)
{
    seen.push_back({frame.moment, frame.pauses, frame.ClockMs()});
    return true;
}
std::string NoLines(HelpPart) { return ""; }
bool NoPaths(const Settings&, std::vector<Output>&, std::vector<std::string>&, std::string&) { return true; }
void Reset(const Settings&) { seen.clear(); }
const bool always = true;

}  // namespace

extern const Recorder MomentsRecorder = {
    .name = "moments",
    .help = NoLines,
    .check_settings = nullptr,
    .check_paths = NoPaths,
    .reset = Reset,
    .active = &always,
    .frame = Take,
};

namespace {

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (const Recorder* r : Recorders()) names.push_back(r->name);
    return names;
}

TEST(RecorderOfOnesOwn, IsRegisteredByItsLine)
{
    const std::vector<std::string> names = Names();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "template");
    EXPECT_EQ(names.back(), "moments");
}

void Mode(Byte mode)
{
    REGS r{};
    r.h.al = mode;
    int86(0x10, &r, &r);
}

TEST(RecorderOfOnesOwn, GetsEveryFrameAtItsMoment)
{
    Settings s;
    s.host = "headless";
    s.keys_scripted = true;
    s.keys = {{2, 'x', 0}};
    ResetForTest(s);
    Mode(GraphicsMode);
    delay(40);
    delay(25);
    EXPECT_EQ(getch(), 'x');  // the key is there: no wait, no frame
    EXPECT_FALSE(kbhit());
    EXPECT_FALSE(kbhit());  // a key test with no pause since the last: a frame
    Mode(TextMode);
    delay(10);  // in text mode: no frame for the recorders
    const struct {
        Moment moment;
        unsigned long pauses;
        std::uint64_t clock_ms;
    } expected[] = {{Moment::Pause, 1, 0}, {Moment::Pause, 2, 40}, {Moment::Wait, 2, 65}, {Moment::Last, 2, 65},
                    {Moment::End, 2, 65}};
    ASSERT_EQ(seen.size(), std::size(expected));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].moment, expected[i].moment);
        EXPECT_EQ(seen[i].pauses, expected[i].pauses);
        EXPECT_EQ(seen[i].clock_ms, expected[i].clock_ms);
    }
}

}  // namespace
}  // namespace pc
