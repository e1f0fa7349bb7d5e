// One frame of the animation: draw, step, meters, erase. The host is headless,
// so the frame's 5 ms pause takes no time. The frame costs a little more in
// the drawn view (the default) than in the memory view: a store per drawn
// pixel, and the drawn layer cleared at the frame's end.
#include <benchmark/benchmark.h>

#include "graph/graph.hpp"
#include "graph/pc/core/machine.hpp"
#include "testing/screen.hpp"
#include "threebody/bodies.hpp"

namespace {

void StartProgram(pc::Settings::View view = pc::Settings::View::Drawn)
{
    pc::Settings s = HeadlessSettings();
    s.view = view;
    pc::ResetForTest(s);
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

void BM_FrameMemoryView(benchmark::State& state)
{
    StartProgram(pc::Settings::View::Memory);
    int frames = 0;
    for (auto _ : state) {
        Frame();
        if (++frames == 1000) {
            state.PauseTiming();
            StartProgram(pc::Settings::View::Memory);
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameMemoryView);

// What a host pays for the drawn view's picture at a frame's end.
void BM_DrawnPicture(benchmark::State& state)
{
    StartProgram();
    for (int i = 0; i < 100; ++i) Frame();
    for (auto _ : state) benchmark::DoNotOptimize(pc::FramePicture());
    state.SetBytesProcessed(state.iterations() * std::int64_t(DisplayBytes));
}
BENCHMARK(BM_DrawnPicture);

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
