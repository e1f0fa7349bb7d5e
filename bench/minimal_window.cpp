// The least a window host must do, to measure the window host against: a
// window of the given size showing a 320 x 200 indexed screen, scaled
// nearest neighbour into the window's own surface, one frame every 5 ms and
// at most 60 presents a second, the window's events taken at every frame.
// It runs until it is closed or killed. Arguments: width height.
#include <SDL.h>

#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Width = 320, Height = 200;
constexpr long long FrameNs = 5000000, PresentNs = 1000000000LL / 60;

long long Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

void SleepUntil(long long ns)
{
    const timespec t{time_t(ns / 1000000000LL), long(ns % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
    }
}

// The screen into the surface, 4:3, letterboxed; a row computed once and
// copied for the rows that show the same screen row.
void Present(SDL_Window* window, const std::uint8_t* screen, const std::uint32_t* lut)
{
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s || s->format->BytesPerPixel != 4) return;
    int w = s->w, h = s->w * 3 / 4;
    if (h > s->h) h = s->h, w = s->h * 4 / 3;
    const int x0 = (s->w - w) / 2, y0 = (s->h - h) / 2;
    auto* pixels = static_cast<std::uint8_t*>(s->pixels);
    int last = -1;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + std::size_t(y0 + y) * std::size_t(s->pitch)) + x0;
        const int sy = (2 * y + 1) * Height / (2 * h);
        if (sy == last) {
            std::copy(row - s->pitch / 4, row - s->pitch / 4 + w, row);
            continue;
        }
        last = sy;
        const std::uint8_t* from = screen + std::size_t(sy) * Width;
        for (int x = 0; x < w; ++x) row[x] = lut[from[(2 * x + 1) * Width / (2 * w)]];
    }
    SDL_UpdateWindowSurface(window);
}

}  // namespace

int main(int argc, char* argv[])
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 640, height = argc > 2 ? std::atoi(argv[2]) : 480;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the surface as the X server takes it, no GL
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    if (!window) return 1;
    std::vector<std::uint8_t> screen(std::size_t(Width) * Height);
    std::uint32_t lut[256];
    for (int i = 0; i < 256; ++i) lut[i] = std::uint32_t(i * 0x010101);
    long long next = Now(), last_present = next - PresentNs;
    for (long frame = 0;; ++frame) {
        // A moving bar, as a frame of an animation.
        for (int y = 0; y < Height; ++y) screen[std::size_t(y) * Width + std::size_t(frame % Width)] = std::uint8_t(frame);
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return 0;
        const long long now = Now();
        if (now - last_present >= PresentNs) {
            Present(window, screen.data(), lut);
            last_present = now;
        }
        next += FrameNs;
        SleepUntil(next);
    }
}
