// The drawing primitives, per pixel written, beside memset of the same bytes.
#include <cstring>

#include <benchmark/benchmark.h>

#include "graph/graph.hpp"
#include "graph/pc/core/machine.hpp"
#include "testing/screen.hpp"

namespace {

// Each benchmark calls this before its timed loop, so mode setup stays out of the measured time.
void StartScreen()
{
    FreshMachine();
    InitGraphics();
}

void BM_Memset(benchmark::State& state)
{
    StartScreen();
    Byte c = 0;
    for (auto _ : state) {
        std::memset(DisplayMemory, ++c, DisplayBytes);
        // Tells the compiler that memory may be read here, so it can't drop stores that the next
        // pass overwrites.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(DisplayBytes));
}
BENCHMARK(BM_Memset);

void BM_Plot(benchmark::State& state)
{
    StartScreen();
    Byte c = 0;
    for (auto _ : state) {
        ++c;
        for (std::int16_t y = 0; y < 200; ++y)
            for (std::int16_t x = 0; x < 320; ++x) Plot(x, y, c);
        benchmark::ClobberMemory();
    }
    // 64000 is 320 x 200, one Plot per pixel of the screen.
    state.SetItemsProcessed(state.iterations() * 64000);
}
BENCHMARK(BM_Plot);

// Lines across the screen, flat and steep: 320 or 200 pixels each.
void BM_Draw(benchmark::State& state)
{
    StartScreen();
    Byte c = 0;
    std::int64_t pixels = 0;
    for (auto _ : state) {
        ++c;
        // The ends mirror each other, so the slope varies: y = 0 falls from row 0 to 199, y = 100
        // runs almost flat from 100 to 99, and y = 199 climbs to 0.
        for (std::int16_t y = 0; y < 200; ++y) Draw(0, y, 319, std::int16_t(199 - y), c);
        for (std::int16_t x = 0; x < 320; ++x) Draw(x, 0, std::int16_t(319 - x), 199, c);
        pixels += 200 * 320 + 320 * 200;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(pixels);
}
BENCHMARK(BM_Draw);

// Circles of the program's sizes; the count is of the distinct pixels drawn.
void BM_Circle(benchmark::State& state)
{
    StartScreen();
    const Word radius = Word(state.range(0));
    Circle(160, 100, radius, 1);
    std::int64_t per_circle = 0;
    // Counting nonzero bytes needs a blank screen and a nonzero colour, hence the single circle in
    // colour 1 beforehand. A pixel written twice counts once.
    for (std::size_t i = 0; i < DisplayBytes; ++i) per_circle += DisplayMemory[i] != 0;
    Byte c = 0;
    for (auto _ : state) {
        Circle(160, 100, radius, ++c);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * per_circle);
}
BENCHMARK(BM_Circle)->Arg(3)->Arg(10)->Arg(26)->Arg(90);

}  // namespace
