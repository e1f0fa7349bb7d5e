// The cost of recording a frame of the animation as a picture: PNG through
// libpng with its state made and freed every frame (the encoder as it was,
// kept here to compare), PNG over one deflate stream kept for the run, each
// in memory and with a file per frame; and the animated GIF, in process and
// as the real programs record it, beside gifsicle -O3's output of the same
// file when gifsicle is on the PATH (a measurement only, nothing depends on it).
//
// Every iteration is one frame of the real simulation, drawn with the timer
// paused, and recorded as the screen stood at its pause (the frame erases the
// bodies after it): the link wraps delay() to take that copy. Counters: bytes
// per frame (avg), all bytes written (total), minor page faults per frame.
#include <benchmark/benchmark.h>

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

// Frames end every 5 ms of the program's clock, as threebody's do; the
// counters give the finished file.
void BM_Gif(benchmark::State& state)
{
    const Folder folder;
    const std::string path = folder.path + "/run.gif";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string error;
    pc::GifRecording* gif = pc::GifStart(pc::Handle{fd}, error);
    if (!gif) std::abort();
    StartProgram();
    std::uint64_t clock_ms = 0;
    const long faults = MinorFaults();
    for (auto _ : state) {
        state.PauseTiming();
        Frame();
        clock_ms += 5;
        state.ResumeTiming();
        if (!pc::GifFrame(gif, paused, pc::Dac(), clock_ms, error)) std::abort();
    }
    const long faulted = MinorFaults() - faults;
    if (!pc::GifFinish(gif, clock_ms, error) || close(fd) != 0) std::abort();
    const double bytes = double(std::filesystem::file_size(path));
    state.counters["bytes"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
    state.counters["total"] = bytes;
    state.counters["faults"] = benchmark::Counter(double(faulted), benchmark::Counter::kAvgIterations);
}

// One recording by the program, headless, with `keys`: its size, and
// gifsicle -O3's size of the same file (0 when gifsicle is not found).
void BM_GifRecording(benchmark::State& state, const char* program, const char* keys)
{
    const Folder folder;
    const std::string gif = folder.path + "/run.gif", optimized = folder.path + "/o3.gif";
    for (auto _ : state) {
        const std::string run = "cd '" + folder.path + "' && PCHOST=headless PCHOST_KEYS=" + keys +
                                " PCHOST_RECORD=run.gif '" + program + "' >/dev/null 2>&1";
        if (std::system(run.c_str()) != 0) std::abort();
    }
    const double bytes = double(std::filesystem::file_size(gif));
    double gifsicle = 0;
    if (std::system("command -v gifsicle >/dev/null 2>&1") == 0 &&
        std::system(("gifsicle -O3 '" + gif + "' -o '" + optimized + "'").c_str()) == 0)
        gifsicle = double(std::filesystem::file_size(optimized));
    state.counters["bytes"] = bytes;
    state.counters["gifsicle_O3"] = gifsicle;
    state.counters["to_gifsicle"] = gifsicle > 0 ? bytes / gifsicle : 0;
}

BENCHMARK(BM_PngEncodeBefore)->Iterations(2000);
BENCHMARK(BM_PngEncodeAfter)->Iterations(2000);
BENCHMARK(BM_PngFileBefore)->Iterations(2000);
BENCHMARK(BM_PngFileAfter)->Iterations(2000);
BENCHMARK(BM_PngEncodeBefore)->Iterations(10000);
BENCHMARK(BM_PngEncodeAfter)->Iterations(10000);
BENCHMARK(BM_Gif)->Iterations(10000);
BENCHMARK_CAPTURE(BM_GifRecording, threebody_2000, THREEBODY_PROGRAM, "2000:32")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GifRecording, threebody_30000, THREEBODY_PROGRAM, "30000:32")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GifRecording, gallery_300, GALLERY_PROGRAM, "300:32")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
