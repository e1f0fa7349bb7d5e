// The window's events, on the video thread: keys and text go to the
// program's thread, with a close request; Alt+Enter and redrawing stay here.
#include <cstring>

#include "graph/pc/hosts/sdl/sdl.hpp"
#include "graph/pc/hosts/sdl/keys.hpp"
#include "graph/pc/present/present.hpp"

namespace pc {

void HideWindow(WindowState& w)
{
    if (w.shown) SDL_HideWindow(w.window);
    w.shown = false;
}

// Full screen is the window manager's to give; where none runs, SDL's
// request goes unanswered while SDL takes the window to have the display's
// size, and the picture is drawn for a window that never grew. There the
// window is made to cover the display by hand, and put back as it was.
void ToggleFullscreen(SDL_Window* window)
{
    if (sdl.covering) {
        sdl.covering = false;
        SDL_SetWindowSize(window, sdl.windowed.w, sdl.windowed.h);
        SDL_SetWindowPosition(window, sdl.windowed.x, sdl.windowed.y);
        return;
    }
    const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (full || HasWindowManager()) {
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) return;
    SDL_GetWindowPosition(window, &sdl.windowed.x, &sdl.windowed.y);
    SDL_GetWindowSize(window, &sdl.windowed.w, &sdl.windowed.h);
    sdl.covering = true;
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
    SDL_RaiseWindow(window);
}

void HandleEvent(const SDL_Event& e, WindowState& w)
{
    switch (e.type) {
    case SDL_QUIT:
        if (!w.closed) PushInput({Input::Quit});
        w.closed = true;
        HideWindow(w);  // the window goes at once; the program ends after its frame
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
            if (!w.closed) PushInput({Input::Quit});
            w.closed = true;
            HideWindow(w);
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            w.redraw = true;
        }
        break;
    case SDL_KEYDOWN: {
        const KeyPress k = MapKeyDown(e.key.keysym.sym, e.key.keysym.mod);
        switch (k.action) {
        case KeyAction::None: break;
        case KeyAction::Key: PushInput({Input::Key, k.ch, k.scan}); break;
        case KeyAction::Fullscreen: ToggleFullscreen(w.window); break;
        case KeyAction::Screenshot:
            if (!e.key.repeat) PushInput({Input::Screenshot});
            break;
        case KeyAction::Record:
            if (!e.key.repeat) PushInput({Input::Record});
            break;
        }
        break;
    }
    case SDL_TEXTINPUT: {
        Input text{Input::Text};
        static_assert(sizeof text.text == sizeof e.text.text);
        std::memcpy(text.text, e.text.text, sizeof text.text);
        text.text[sizeof text.text - 1] = 0;
        PushInput(text);
        break;
    }
    case SDL_SYSWMEVENT:
        if (IsWindowGone(e)) LoseDisplay("another program destroyed the window");
        break;
    default:
        break;
    }
}

}  // namespace pc
