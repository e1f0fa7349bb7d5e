// The window host in a private X server: the real program over 2000 frames
// at a given window size (frame rate, how late its pauses end, presents per
// second, CPU time per thread), and the cost of one present.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "graph/graph.hpp"
#include "graph/pc/core/machine.hpp"
#include "testing/child.hpp"
#include "testing/xserver.hpp"

namespace {

// The window opens at the largest whole multiple of 320 x 240 that fits the
// screen: 3 times on 1280 x 1024, 4 times on 1920 x 1080.
std::string ScreenFor(long window_width) { return window_width <= 960 ? "1280x1024x24" : "1920x1080x24"; }

XServer* Server(benchmark::State& state, const std::string& screen)
{
    static std::map<std::string, std::unique_ptr<XServer>> servers;
    auto& server = servers[screen];
    if (!server) {
        server = std::make_unique<XServer>();
        std::string error;
        if (!server->Start(error, screen)) {
            state.SkipWithError(error.c_str());
            server.reset();
            return nullptr;
        }
    }
    return server.get();
}

struct ThreadTimes {
    double user = 0, system = 0;  // seconds
};

// CPU time so far of each thread of `pid`, by thread name (threads of one
// name added up).
std::map<std::string, ThreadTimes> TimesByThread(pid_t pid)
{
    std::map<std::string, ThreadTimes> times;
    const double tick = double(sysconf(_SC_CLK_TCK));
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    FILE* list = popen(("ls " + tasks + " 2>/dev/null").c_str(), "r");
    if (!list) return times;
    char tid[32];
    while (std::fscanf(list, "%31s", tid) == 1) {
        const std::string stat = ReadText(tasks + "/" + tid + "/stat");
        const std::size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string field;
        std::vector<std::string> fields;
        while (rest >> field) fields.push_back(field);
        if (fields.size() < 13) continue;
        // After the name: state is field 3 of stat, utime 14, stime 15.
        ThreadTimes& t = times[stat.substr(open + 1, close - open - 1)];
        t.user += std::atof(fields[11].c_str()) / tick;
        t.system += std::atof(fields[12].c_str()) / tick;
    }
    pclose(list);
    return times;
}

double Quantile(std::vector<double> v, double q)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
}

constexpr std::size_t Skip = 50, Frames = 2000;

void BM_WindowRun(benchmark::State& state)
{
    const long width = state.range(0);
    XServer* server = Server(state, ScreenFor(width));
    if (!server) return;
    for (auto _ : state) {
        const Started run = StartProgram(THREEBODY_PROGRAM, FreshFolder("window-bench"),
                                         {{"DISPLAY", server->Name()},
                                          {"SDL_AUDIODRIVER", "dummy"},
                                          {"PCHOST_TRACE", "t"},
                                          {"PCHOST_WINDOW_STATS", "stats"}});
        const unsigned long w = server->WaitForWindow("threebody", 10);
        const WindowImage shown = server->Grab(w);
        sleep(1);
        const double t0 = Seconds();
        const auto before = TimesByThread(run.pid);
        // 2000 frames take 10 s at 200 frames a second.
        sleep(Frames / 200 + 3);
        const auto after = TimesByThread(run.pid);
        const double wall = Seconds() - t0;
        kill(run.pid, SIGTERM);
        const RunResult end = FinishProgram(run, 5);

        // Frames: the 5 ms pauses, after the first few.
        const std::string trace = ReadText(run.folder + "/t");
        std::vector<long> at_ms;
        for (std::size_t at = trace.find(" delay 5\n"); at != std::string::npos; at = trace.find(" delay 5\n", at + 1))
            at_ms.push_back(std::atol(trace.c_str() + trace.rfind('\n', at) + 1));
        if (at_ms.size() < Skip + Frames + 1) {
            state.SkipWithError(("only " + std::to_string(at_ms.size()) + " frames").c_str());
            return;
        }
        long longest = 0;
        for (std::size_t i = Skip + 1; i <= Skip + Frames; ++i) longest = std::max(longest, at_ms[i] - at_ms[i - 1]);
        state.counters["fps"] = double(Frames) * 1000.0 / double(at_ms[Skip + Frames] - at_ms[Skip]);
        state.counters["frame_max_ms"] = double(longest);

        // How late each pause ended, and the presents.
        std::ifstream stats(run.folder + "/stats");
        std::string word;
        double presents = 0, span_ns = 1;
        stats >> word >> presents >> span_ns;
        std::vector<double> late_ms;
        for (double ns; stats >> ns;) late_ms.push_back(ns / 1e6);
        if (late_ms.size() > Skip + Frames) late_ms = {late_ms.begin() + Skip, late_ms.begin() + Skip + Frames};
        state.counters["late_median_ms"] = Quantile(late_ms, 0.5);
        state.counters["late_p99_ms"] = Quantile(late_ms, 0.99);
        state.counters["late_max_ms"] = Quantile(late_ms, 1.0);
        state.counters["presents_per_s"] = presents * 1e9 / span_ns;

        double user = 0, system = 0;
        for (const auto& [name, t] : after) {
            const ThreadTimes b = before.count(name) ? before.at(name) : ThreadTimes{};
            const double u = (t.user - b.user) / wall, s = (t.system - b.system) / wall;
            user += u;
            system += s;
            if (u + s >= 0.001) {
                state.counters["user_" + name] = u;
                state.counters["sys_" + name] = s;
            }
        }
        state.counters["cpu_user"] = user;
        state.counters["cpu_sys"] = system;
        state.counters["window_width"] = shown.width;
        state.counters["exit_status"] = end.status;
    }
}
BENCHMARK(BM_WindowRun)->Arg(960)->Arg(1280)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_Present(benchmark::State& state)
{
    XServer* server = Server(state, ScreenFor(1280));
    if (!server) return;
    setenv("DISPLAY", server->Name().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("PCHOST_KEYS", "100000000:27", 1);  // no key during the measurement
    unsetenv("PCHOST");
    pc::Start();
    InitGraphics();
    Circle(160, 100, 90, 35);
    const pc::Host& host = *pc::FindHost("sdl");
    const pc::Frame frame{pc::Dac(), pc::Moment::Wait, 0, true};
    for (auto _ : state) {
        host.frame(frame);
        host.present();
    }
}
BENCHMARK(BM_Present)->Unit(benchmark::kMicrosecond);

}  // namespace
