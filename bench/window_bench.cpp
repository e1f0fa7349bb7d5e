// The window host beside the least a window must do (minimal_window, built
// with this benchmark), in a private X server, at the three window sizes:
// each measured from outside, through /proc and the X server. Counters:
//   start_ms       exec to the window mapped
//   peak_rss_mib   the process's peak resident memory (VmHWM)
//   wakeups_per_s  context switches of all its threads, per second
//   cpu            CPU time (user and system, all threads) per second
// after a second to settle, over ten seconds of threebody's animation (its
// first key far later), and the same for the minimal window at that size.
// Opening a window varies from run to run by more than the difference
// measured: compare medians of runs taken in turns,
//   window_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "testing/child.hpp"
#include "testing/xserver.hpp"

namespace {

// The window opens at the largest whole multiple of 320 x 240 that fits the
// screen, less room for a frame: the screen for each size.
std::string ScreenFor(long width)
{
    return width <= 640 ? "800x600x24" : width <= 960 ? "1280x1024x24" : "1920x1080x24";
}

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

struct Usage {
    double cpu_s = 0;       // user and system, all threads
    double switches = 0;    // voluntary and involuntary, all threads
};

// What the threads of `pid` used so far.
Usage UsageOf(pid_t pid)
{
    Usage u;
    const double tick = double(sysconf(_SC_CLK_TCK));
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    FILE* list = popen(("ls " + tasks + " 2>/dev/null").c_str(), "r");
    if (!list) return u;
    char tid[32];
    while (std::fscanf(list, "%31s", tid) == 1) {
        const std::string task = tasks + "/" + tid;
        const std::string stat = ReadText(task + "/stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        std::vector<std::string> fields;
        for (std::string field; rest >> field;) fields.push_back(field);
        if (fields.size() < 13) continue;
        // After the name: utime is field 14 of stat, stime 15.
        u.cpu_s += (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) / tick;
        for (const std::string& line : Lines(ReadText(task + "/status")))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                u.switches += std::atof(line.c_str() + line.find(':') + 1);
    }
    pclose(list);
    return u;
}

double PeakRssMib(pid_t pid)
{
    for (const std::string& line : Lines(ReadText("/proc/" + std::to_string(pid) + "/status")))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

constexpr double SettleS = 1, MeasureS = 10;

void Measure(benchmark::State& state, const std::string& program, const std::string& title,
             const std::map<std::string, std::string>& env, const std::vector<std::string>& arguments)
{
    const long width = state.range(0);
    XServer* server = Server(state, ScreenFor(width));
    if (!server) return;
    std::map<std::string, std::string> all = env;
    all["DISPLAY"] = server->Name();
    for (auto _ : state) {
        const Started run = StartProgram(program, FreshFolder("window-bench"), all, "/dev/null", arguments);
        unsigned long w = 0;
        const double limit = run.start + 60;
        while (!(w = server->WaitForWindow(title, 0)) && Seconds() < limit) usleep(200);
        const double start_ms = (Seconds() - run.start) * 1000;
        if (!w) {
            state.SkipWithError("no window");
            kill(run.pid, SIGKILL);
            FinishProgram(run, 5);
            return;
        }
        const WindowImage shown = server->Grab(w);
        usleep(useconds_t(SettleS * 1e6));
        const double t0 = Seconds();
        const Usage before = UsageOf(run.pid);
        usleep(useconds_t(MeasureS * 1e6));
        const Usage after = UsageOf(run.pid);
        const double wall = Seconds() - t0;
        state.counters["peak_rss_mib"] = PeakRssMib(run.pid);
        kill(run.pid, SIGTERM);
        FinishProgram(run, 5);
        state.counters["start_ms"] = start_ms;
        state.counters["cpu"] = (after.cpu_s - before.cpu_s) / wall;
        state.counters["wakeups_per_s"] = (after.switches - before.switches) / wall;
        state.counters["window_width"] = shown.width;
    }
}

void BM_Threebody(benchmark::State& state)
{
    // WINDOW_BENCH_PROGRAM: another build of threebody to measure (one from before a change).
    const char* other = std::getenv("WINDOW_BENCH_PROGRAM");
    Measure(state, other && *other ? other : THREEBODY_PROGRAM, "threebody", {{"PCHOST_KEYS", "100000000:27"}}, {});
}

void BM_Minimal(benchmark::State& state)
{
    const long width = state.range(0);
    Measure(state, MINIMAL_WINDOW, "minimal", {}, {std::to_string(width), std::to_string(width * 3 / 4)});
}

// Alternating, so that both see the same machine.
const bool Registered = [] {
    for (long width : {640, 960, 1280}) {
        benchmark::RegisterBenchmark("BM_Threebody", BM_Threebody)->Arg(width)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_Minimal", BM_Minimal)->Arg(width)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    }
    return true;
}();

}  // namespace
