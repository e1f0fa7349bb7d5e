/*
 * Couples a format's encoder state to a pending file: the file opens before the state exists and
 * is abandoned only once the state is gone.
 */
#include "graph/pc/record/movie.hpp"

#include <utility>

namespace pc {

bool StartMovie(Movie& movie, const Format& format, const std::string& path, std::string& error)
{
    if (!BeginFile(path, movie.file, error)) return false;
    movie.format = &format;
    movie.state = format.start(movie.file.out, error);
    if (movie.state) return true;
    AbandonFile(movie.file);
    return false;
}

bool AddFrame(Movie& movie, const Frame& frame, std::string& error)
{
    if (movie.format->add(movie.state, frame, error)) return true;
    // Nulling the state makes Recording() false, so callers that check it stop adding frames.
    movie.format->abandon(std::exchange(movie.state, nullptr));
    AbandonFile(movie.file);
    return false;
}

bool EndMovie(Movie& movie, std::uint64_t end_ms, std::string& error)
{
    // finish takes the state even when it fails, so only the file remains to abandon.
    if (movie.format->finish(std::exchange(movie.state, nullptr), end_ms, error)) return true;
    AbandonFile(movie.file);
    return false;
}

}  // namespace pc
