/*
 * Finds formats by walking the registry in order and taking the first that has the wanted
 * function, so registry order decides between candidates. A path must also carry the format's
 * extension, unless the caller accepts any.
 */
#include "graph/pc/record/format.hpp"

namespace pc {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

template <class Has>
const Format* First(std::string_view path, Has has, bool any)
{
    for (const Format* f : Formats())
        if (has(*f) && (any || NamesFormat(path, *f))) return f;
    return nullptr;
}

bool HasPicture(const Format& f) { return f.picture != nullptr; }
bool HasMovie(const Format& f) { return f.start != nullptr; }

}  // namespace

bool NamesFormat(std::string_view path, const Format& format)
{
    const std::string_view name = format.name;
    // The size test keeps the dot's index from wrapping below zero; ".png" alone still passes for
    // "png".
    if (path.size() < name.size() + 1 || path[path.size() - name.size() - 1] != '.') return false;
    // Only the path is lowered, so a format name with capitals would never match.
    for (std::size_t i = 0; i < name.size(); ++i)
        if (Lower(path[path.size() - name.size() + i]) != name[i]) return false;
    return true;
}

const Format* PictureFormatOf(std::string_view path) { return First(path, HasPicture, false); }
const Format* MovieFormatOf(std::string_view path) { return First(path, HasMovie, false); }
const Format* FirstPictureFormat() { return First("", HasPicture, true); }
const Format* FirstMovieFormat() { return First("", HasMovie, true); }

std::string PictureNames(std::string_view prefix)
{
    std::vector<std::string> names;
    for (const Format* f : Formats())
        if (f->picture) names.push_back(std::string(prefix) + "." + f->name);
    std::string out;
    // Three names give "F.a, F.b or F.c", two give "F.a or F.b", none an empty string.
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return out;
}

bool Failed(const std::string& what)
{
    if (!Exiting()) Fatal(what);
    Say(what);
    return false;
}

}  // namespace pc
