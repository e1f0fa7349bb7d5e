// The recording of a run (PCHOST_RECORD=F.gif): a movie in the format its
// name ends in, from the first frame in graphics to graphics' end (or the
// run's), put in place then; one per run.
#include "graph/pc/os/files.hpp"
#include "graph/pc/record/format.hpp"
#include "graph/pc/record/movie.hpp"

namespace pc {
namespace {

struct RecordingState {
    bool active = false;  // asked for, and not yet over
    std::string path;  // empty: not asked for
    const Format* format = nullptr;
    Movie movie;
    bool recorded = false;  // it has ended: one per run
} state;

std::string Help(HelpPart part)
{
    std::string lines;
    if (part != HelpPart::Outputs) return lines;
    for (const Format* f : Formats()) {
        if (!f->start) continue;
        std::string line = "  PCHOST_RECORD=F." + std::string(f->name);
        line.resize(std::max<std::size_t>(line.size() + 1, 23), ' ');
        lines += line + f->movie_help + "\n";
    }
    return lines;
}

bool CheckPaths(const Settings& s, std::vector<Output>& outputs, std::vector<std::string>&, std::string& error)
{
    if (s.record.empty() || !MovieFormatOf(s.record)) return true;
    const std::string base = BaseNameOf(s.record);
    RemoveLeftTemporaries(FolderOf(s.record), [&base](std::string_view stem) { return stem == base; });
    if (!CanWriteFile(s.record, error)) {
        error = "PCHOST_RECORD: " + error;
        return false;
    }
    outputs.push_back({"PCHOST_RECORD", s.record});
    return true;
}

void Reset(const Settings& s)
{
    state = {};
    state.format = s.record.empty() ? nullptr : MovieFormatOf(s.record);
    if (state.format) state.path = s.record;
    state.active = state.format != nullptr;
}

bool TakeFrame(const Frame& frame)
{
    std::string error;
    if (FrameEnds(frame.moment)) {
        if (!state.path.empty() && !state.movie.Recording() && !state.recorded &&
            !StartMovie(state.movie, *state.format, state.path, error))
            Fatal("PCHOST_RECORD: " + error);
        if (state.movie.Recording() && !AddFrame(state.movie, frame, error))
            Fatal("PCHOST_RECORD: " + Quoted(state.path) + ": " + error);
    }
    if (frame.moment != Moment::End) return true;
    // Graphics that showed no frame: the recording is its one image.
    if (!state.movie.Recording() && frame.graphics && !StartMovie(state.movie, *state.format, state.path, error))
        return Failed("PCHOST_RECORD: " + error);
    if (!state.movie.Recording()) return true;
    state.recorded = true;
    state.active = false;
    if (EndMovie(state.movie, frame.ClockMs(), error) && CommitFile(state.movie.file, true, error)) return true;
    return Failed("PCHOST_RECORD: " + Quoted(state.path) + ": " + error);
}

}  // namespace

extern const Recorder RecordingRecorder = {
    .name = "recording",
    .help = Help,
    .check_settings = nullptr,
    .check_paths = CheckPaths,
    .reset = Reset,
    .active = &state.active,
    .frame = TakeFrame,
};

}  // namespace pc
