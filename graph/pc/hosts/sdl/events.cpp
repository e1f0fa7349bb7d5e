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
        case KeyAction::Fullscreen: {
            const bool full = SDL_GetWindowFlags(w.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(w.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            break;
        }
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
