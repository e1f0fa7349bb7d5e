// The window host in a private X server: the real program's frame rate and
// CPU use over ten seconds, and the cost of one present.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "graph/graph.hpp"
#include "graph/pc/host.hpp"
#include "tests/run_program.hpp"
#include "tests/xserver.hpp"

namespace {

XServer* Server(benchmark::State& state)
{
    static XServer server;
    static std::string error;
    static const bool started = server.Start(error);
    if (!started) state.SkipWithError(error.c_str());
    return started ? &server : nullptr;
}

void BM_WindowRun(benchmark::State& state)
{
    XServer* server = Server(state);
    if (!server) return;
    for (auto _ : state) {
        const Started run = StartProgram(THREEBODY_PROGRAM, FreshFolder("window-bench"),
                                         {{"DISPLAY", server->Name()}, {"SDL_AUDIODRIVER", "dummy"}, {"PCHOST_TRACE", "t"}});
        server->WaitForWindow("threebody", 10);
        sleep(10);
        kill(run.pid, SIGTERM);
        const RunResult end = FinishProgram(run, 5);
        const std::string trace = ReadText(run.folder + "/t");
        // Frames: the 5 ms pauses, between the first and the last.
        long frames = 0, first_ms = -1, last_ms = 0;
        for (std::size_t at = trace.find(" delay 5\n"); at != std::string::npos; at = trace.find(" delay 5\n", at + 1)) {
            const std::size_t line = trace.rfind('\n', at) + 1;
            last_ms = std::atol(trace.c_str() + line);
            if (first_ms < 0) first_ms = last_ms;
            ++frames;
        }
        state.counters["frames_per_second"] = (frames - 1) * 1000.0 / double(std::max(1L, last_ms - first_ms));
        state.counters["cpu_fraction"] = end.cpu_seconds / end.seconds;
        state.counters["exit_status"] = end.status;
    }
}
BENCHMARK(BM_WindowRun)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_Present(benchmark::State& state)
{
    XServer* server = Server(state);
    if (!server) return;
    setenv("DISPLAY", server->Name().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("PCHOST_KEYS", "", 1);
    unsetenv("PCHOST");
    pc::Start();
    InitGraphics();
    Circle(160, 100, 90, 35);
    const pc::Host& host = pc::WindowHost;
    for (auto _ : state) {
        host.frame();
        host.present();
    }
}
BENCHMARK(BM_Present)->Unit(benchmark::kMicrosecond);

}  // namespace
