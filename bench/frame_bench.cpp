// One frame of the animation: draw, step, meters, erase. The host is headless,
// so the frame's 5 ms pause takes no time.
#include <benchmark/benchmark.h>

#include "graph/graph.hpp"
#include "graph/pc/machine.hpp"
#include "tests/screen.hpp"
#include "threebody/bodies.hpp"

namespace {

void StartProgram()
{
    FreshMachine();
    InitBodies();
    InitGraphics();
    InitMeters();
}

// The first thousand frames, again and again: the bodies near each other.
void BM_Frame(benchmark::State& state)
{
    StartProgram();
    int frames = 0;
    for (auto _ : state) {
        Frame();
        if (++frames == 1000) {
            state.PauseTiming();
            StartProgram();
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frame);

// Frames 27,000 on: the bodies tens of thousands of pixels apart, so the
// triangle's edges walk that far, mostly off the screen.
void BM_FrameFar(benchmark::State& state)
{
    StartProgram();
    for (int i = 0; i < 27000; ++i) Frame();
    for (auto _ : state) Frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameFar);

}  // namespace
