// The settings' paths checked as they will be written, before the run
// starts: the recorders' targets (each its own check), the trace writable in
// place, and no two outputs on one file.
#include <optional>
#include <string_view>
#include <utility>

#include "graph/pc/core/recorder.hpp"
#include "graph/pc/core/settings.hpp"
#include "graph/pc/os/files.hpp"

namespace pc {
namespace {

// Where an output goes: its folder, as a file system knows it (whatever
// links or ".." led there), and its name in it.
struct Place {
    std::optional<FolderId> folder;
    std::string name;
};

Place PlaceOf(const std::string& folder, std::string name) { return {FolderIdOf(folder), std::move(name)}; }

bool SameFolder(const Place& a, const Place& b) { return a.folder && b.folder && *a.folder == *b.folder; }

// Two settings that name one file would lose one of them: refused. So is a
// file named as one that a folder's recorder writes there.
bool Collisions(const std::vector<Output>& all, std::string& error)
{
    std::vector<const Output*> outputs, folders;
    for (const Output& o : all) (o.ours ? folders : outputs).push_back(&o);
    std::vector<Place> places;
    for (const Output* o : outputs) places.push_back(PlaceOf(FolderOf(o->path), BaseNameOf(o->path)));
    for (std::size_t i = 0; i < outputs.size(); ++i)
        for (std::size_t j = i + 1; j < outputs.size(); ++j)
            if (SameFolder(places[i], places[j]) && places[i].name == places[j].name) {
                error = std::string(outputs[i]->setting) + " " + Quoted(outputs[i]->path) + " and " +
                        outputs[j]->setting + " " + Quoted(outputs[j]->path) + " name the same file; give each its own";
                return false;
            }
    for (const Output* folder : folders) {
        const Place in = PlaceOf(folder->path, "");
        for (std::size_t i = 0; i < outputs.size(); ++i)
            if (SameFolder(places[i], in) && folder->ours(places[i].name)) {
                error = std::string(outputs[i]->setting) + " " + Quoted(outputs[i]->path) + " is named as " +
                        folder->what + " of " + folder->setting + " " + Quoted(folder->path) + "; give it another name";
                return false;
            }
    }
    return true;
}

}  // namespace

bool CheckPaths(const Settings& s, std::vector<std::string>& made, std::string& error)
{
    std::vector<Output> outputs;
    if (!s.trace.empty()) outputs.push_back({"PCHOST_TRACE", s.trace});
    bool ok = true;
    for (const Recorder* recorder : Recorders())
        if (ok) ok = recorder->check_paths(s, outputs, made, error);
    // The trace is written in place, as it goes: no temporary file.
    if (ok && !s.trace.empty() && !CanWriteOutput(s.trace, error)) {
        error = "PCHOST_TRACE: " + error;
        ok = false;
    }
    ok = ok && Collisions(outputs, error);
    if (!ok) RemoveFolders(made);
    return ok;
}

void RemoveFolders(std::vector<std::string>& made)
{
    for (auto it = made.rbegin(); it != made.rend(); ++it) RemoveFolder(*it);
    made.clear();
}

}  // namespace pc
