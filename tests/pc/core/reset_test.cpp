// ResetForTest puts every part of the layer back as at program start: two
// runs in one process see the same pictures, clock, keys and trace.
#include <gtest/gtest.h>

#include <string>

#include "graph/graph.hpp"
#include "graph/pc/core/internal.hpp"
#include "graph/pc/core/model.hpp"
#include "testing/child.hpp"
#include "testing/fingerprint.hpp"
#include "testing/screen.hpp"
#include "threebody/bodies.hpp"

namespace {

struct RunSeen {
    std::uint64_t picture = 0;
    std::uint64_t clock_ms = 0;
    int key = -1;
    std::string trace;
    bool operator==(const RunSeen&) const = default;
};

// 120 frames of the bodies with a key after the 100th, then the key read.
RunSeen RunOnce(const std::string& trace)
{
    pc::Settings s = HeadlessSettings({{100, 'q', 0}});
    s.trace = trace;
    pc::ResetForTest(s);
    std::string error;
    EXPECT_TRUE(pc::TraceOpen(pc::model.trace, trace, false, error)) << error;
    InitBodies();
    InitGraphics();
    InitMeters();
    for (int i = 0; i < 120; ++i) Frame();
    RunSeen seen;
    seen.picture = Fingerprint(pc::FramePicture(), DisplayBytes);
    seen.clock_ms = pc::HostMs();
    seen.key = getch();
    pc::ResetForTest();  // closes the trace
    seen.trace = ReadText(trace);
    return seen;
}

TEST(Reset, TwoRunsInOneProcessAreTheSame)
{
    const std::string dir = FreshFolder("reset");
    const RunSeen first = RunOnce(dir + "/first.txt");
    const RunSeen second = RunOnce(dir + "/second.txt");
    EXPECT_EQ(first.clock_ms, 120u * 5u);
    EXPECT_EQ(first.key, 'q');
    EXPECT_NE(first.trace.find(" keyin 113\n"), std::string::npos) << first.trace.substr(0, 200);
    EXPECT_TRUE(first == second) << first.trace.size() << " " << second.trace.size();
}

}  // namespace
