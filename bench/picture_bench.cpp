// The cost of recording a frame of the animation as a picture: PNG through
// libpng with its state made and freed every frame (the encoder as it was,
// kept here to compare), PNG over one deflate stream kept for the run, each
// in memory and with a file per frame; and the animated GIF, in process and
// as the real programs record it (threebody at several lengths in both views,
// and the examples), beside gifsicle -O3's output of the same
// file when gifsicle is on the PATH (a measurement only, nothing depends on it).
//
// Every iteration is one frame of the real simulation, drawn with the timer
// paused, and recorded as the screen stood at its pause (the frame erases the
// bodies after it): the link wraps delay() to take that copy. Counters: bytes
// per frame (avg), all bytes written (total), minor page faults per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <png.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "graph/graph.hpp"
#include "graph/pc/os/files.hpp"
#include "graph/pc/record/gif/gif.hpp"
#include "graph/pc/record/png/png.hpp"
#include "testing/child.hpp"
#include "testing/gif_read.hpp"
#include "testing/screen.hpp"
#include "threebody/bodies.hpp"

namespace {

// The display memory at the last pause, as the recording sees it.
Byte paused[pc::ScreenWidth * pc::ScreenHeight];

}  // namespace

// The link sends the simulation's calls of delay(unsigned) here.
extern "C" void __real__Z5delayj(unsigned ms);
extern "C" void __wrap__Z5delayj(unsigned ms)
{
    std::memcpy(paused, DisplayMemory, sizeof paused);
    __real__Z5delayj(ms);
}

namespace {

// ---- The encoder as it was: libpng, its state created and freed per picture.

void OldAppend(png_structp png, png_bytep data, png_size_t size)
{
    auto* out = static_cast<std::vector<Byte>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

bool OldEncode(std::vector<Byte>& out, const Byte* pixels, int width, int height, const png_color* palette)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, OldAppend, nullptr);
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, pixels + std::size_t(y) * std::size_t(width));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// As WritePng was: a fresh buffer, libpng, the file replaced.
bool OldEncodeFrame(std::vector<Byte>& data)
{
    png_color palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = {pc::Rgb8(pc::Dac()[i][0]), pc::Rgb8(pc::Dac()[i][1]), pc::Rgb8(pc::Dac()[i][2])};
    return OldEncode(data, paused, pc::ScreenWidth, pc::ScreenHeight, palette);
}

// ---- The run.


void StartProgram()
{
    FreshMachine();
    InitBodies();
    InitGraphics();
    InitMeters();
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A folder for the files, removed afterwards.
struct Folder {
    std::string path;
    Folder()
    {
        char name[] = "/tmp/picture_bench.XXXXXX";
        if (!mkdtemp(name)) std::abort();
        path = name;
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string Frame(long n) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06ld.png", n);
        return path + name;
    }
};

// Runs `record(frame_number)` after every frame, timing only the recording;
// it returns the bytes it produced, or else they are the files in `folder`.
template <typename Record>
void RecordFrames(benchmark::State& state, Record record, const Folder* folder = nullptr)
{
    StartProgram();
    long frames = 0;
    double bytes = 0;
    const long faults = MinorFaults();
    for (auto _ : state) {
        state.PauseTiming();
        Frame();
        state.ResumeTiming();
        bytes += double(record(++frames));
    }
    const long faulted = MinorFaults() - faults;
    if (folder)
        for (const auto& file : std::filesystem::directory_iterator(folder->path)) bytes += double(file.file_size());
    state.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
    state.counters["total"] = bytes;
    state.counters["faults"] = benchmark::Counter(double(faulted), benchmark::Counter::kAvgIterations);
}

void BM_PngEncodeBefore(benchmark::State& state)
{
    RecordFrames(state, [](long) {
        std::vector<Byte> data;
        if (!OldEncodeFrame(data)) std::abort();
        return data.size();
    });
}

void BM_PngEncodeAfter(benchmark::State& state)
{
    std::vector<Byte> data;
    RecordFrames(state, [&data](long) {
        if (!pc::EncodePng(paused, pc::ScreenWidth, pc::ScreenHeight, pc::Dac(), data)) std::abort();
        return data.size();
    });
}

void BM_PngFileBefore(benchmark::State& state)
{
    const Folder folder;
    RecordFrames(state, [&folder](long n) {
        std::vector<Byte> data;
        std::string error;
        if (!OldEncodeFrame(data) || !pc::WriteFileReplacing(folder.Frame(n), data.data(), data.size(), error))
            std::abort();
        return 0;
    }, &folder);
}

void BM_PngFileAfter(benchmark::State& state)
{
    const Folder folder;
    RecordFrames(state, [&folder](long n) {
        std::string error;
        if (!pc::WritePng(folder.Frame(n), paused, pc::ScreenWidth, pc::ScreenHeight, pc::Dac(), error))
            std::abort();
        return 0;
    }, &folder);
}

// Images written: those of the finished file, read back.
double Images(const std::string& path)
{
    const std::string text = ReadText(path);
    GifMovie movie;
    std::string error;
    if (!ReadGif({text.begin(), text.end()}, movie, error)) std::abort();
    return double(movie.images.size());
}

// Records a frame after every `next_frame()`, which returns the frame's
// length in ms of the program's clock; times only the recording. Counters:
// the file's bytes, its images, and the time per image (us).
template <typename NextFrame>
void RecordGif(benchmark::State& state, NextFrame next_frame)
{
    const Folder folder;
    const std::string path = folder.path + "/run.gif";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string error;
    pc::GifRecording* gif = pc::GifStart(pc::Handle{fd}, error);
    if (!gif) std::abort();
    std::uint64_t clock_ms = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clock_ms += next_frame();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!pc::GifFrame(gif, paused, pc::Dac(), clock_ms, error)) std::abort();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const auto start = std::chrono::steady_clock::now();
    if (!pc::GifFinish(gif, clock_ms, error) || close(fd) != 0) std::abort();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double images = Images(path);
    state.counters["bytes"] = double(std::filesystem::file_size(path));
    state.counters["images"] = images;
    state.counters["us_per_image"] = seconds * 1e6 / images;
}

// threebody's frames, 5 ms each of the program's clock.
void BM_GifThreebody(benchmark::State& state)
{
    StartProgram();
    RecordGif(state, [] {
        Frame();
        return 5;
    });
}

// The gallery's colour cycling: its 3D view and palette chart, the whole
// screen in new colours every 40 ms.
void BM_GifGallery(benchmark::State& state)
{
    FreshMachine();
    InitGraphics();
    InitPlotting(30, 20);
    InitPerspective(0, 0, 0, 0, 0);
    PutAxisAndPalette(1);
    AxisAndPalette();
    RecordGif(state, [] {
        CyclePalette(Color);
        std::memcpy(paused, DisplayMemory, sizeof paused);
        return 40;
    });
}

// One recording by `program`, headless, with `keys` and `view`: its size,
// and gifsicle -O3's size of the same file (0 when gifsicle is not found).
void BM_GifRecording(benchmark::State& state, const std::string& program, const std::string& keys,
                     const std::string& view)
{
    const Folder folder;
    const std::string gif = folder.path + "/run.gif", optimized = folder.path + "/o3.gif";
    for (auto _ : state) {
        const std::string run = "cd '" + folder.path + "' && PCHOST=headless PCHOST_KEYS=" + keys +
                                " PCHOST_VIEW=" + view + " PCHOST_RECORD=run.gif '" + program + "' >/dev/null 2>&1";
        if (std::system(run.c_str()) != 0) std::abort();
    }
    const double bytes = double(std::filesystem::file_size(gif));
    double gifsicle = 0;
    if (std::system("command -v gifsicle >/dev/null 2>&1") == 0 &&
        std::system(("gifsicle -O3 '" + gif + "' -o '" + optimized + "'").c_str()) == 0)
        gifsicle = double(std::filesystem::file_size(optimized));
    state.counters["bytes"] = bytes;
    state.counters["images"] = Images(gif);
    state.counters["gifsicle_O3"] = gifsicle;
    state.counters["to_gifsicle"] = gifsicle > 0 ? bytes / gifsicle : 0;
}

// The table of recordings: threebody at several lengths in both views, and
// every example program built beside the gallery, each until a key after 300 frames.
const bool Recordings = [] {
    for (const char* view : {"drawn", "memory"})
        for (const char* keys : {"500:32", "2000:32", "5000:32", "10000:32", "30000:32"})
            benchmark::RegisterBenchmark((std::string("BM_GifRecording/threebody/") + view + "/" + keys).c_str(),
                                         [=](benchmark::State& state) { BM_GifRecording(state, THREEBODY_PROGRAM, keys, view); })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    std::vector<std::string> examples;
    for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES_DIR))
        if (entry.is_regular_file() && access(entry.path().c_str(), X_OK) == 0) examples.push_back(entry.path());
    std::sort(examples.begin(), examples.end());
    for (const std::string& program : examples)
        for (const char* view : {"drawn", "memory"})
            benchmark::RegisterBenchmark(("BM_GifRecording/" + std::filesystem::path(program).filename().string() +
                                          "/" + view + "/300:32").c_str(),
                                         [=](benchmark::State& state) { BM_GifRecording(state, program, "300:32", view); })
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    return true;
}();

BENCHMARK(BM_PngEncodeBefore)->Iterations(2000);
BENCHMARK(BM_PngEncodeAfter)->Iterations(2000);
BENCHMARK(BM_PngFileBefore)->Iterations(2000);
BENCHMARK(BM_PngFileAfter)->Iterations(2000);
BENCHMARK(BM_PngEncodeBefore)->Iterations(10000);
BENCHMARK(BM_PngEncodeAfter)->Iterations(10000);
BENCHMARK(BM_GifThreebody)->Iterations(10000);
BENCHMARK(BM_GifGallery)->Iterations(500);

}  // namespace
