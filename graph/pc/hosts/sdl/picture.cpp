// The window host's picture: the 320 x 200 frame scaled to 4:3 into the
// window, nearest neighbour and letterboxed, through one of two paths.
//
// With a hardware renderer, a streaming texture that the GPU scales. Where
// OpenGL is drawn by the CPU (Mesa's llvmpipe or softpipe: virtual machines,
// remote desktops, Xvfb), a GL present costs 7 to 9 ms at 1280 x 960, so the
// picture is scaled here straight into the window's own surface, which the
// X server takes as one shared-memory image: a row of the window is
// computed once and repeated for the rows that show the same screen row.
// An X server that offers no direct rendering (neither DRI3 nor DRI2: Xvfb,
// VNC, remote X) has its GL drawn by the CPU: the window's surface is taken
// at once, without making a GL context to ask (which doubles the start and
// costs some 70 MiB).
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "graph/pc/base/colour.hpp"
#include "graph/pc/hosts/sdl/sdl.hpp"
#include "graph/pc/present/present.hpp"

namespace pc {

namespace {

SDL_Renderer*& renderer = sdl.renderer;
SDL_Texture*& texture = sdl.texture;

// Whether the renderer draws on the CPU: SDL's own software renderer, or
// OpenGL by Mesa's software rasterizers.
bool DrawnByCpu(SDL_Renderer* r)
{
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(r, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned GlRenderer = 0x1F01;
    const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const char* name = get ? reinterpret_cast<const char*>(get(GlRenderer)) : nullptr;
    return name && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") || std::strstr(name, "swrast"));
}

// Whether the X server of the window offers direct rendering; true when it
// cannot be asked (not X, or no Xlib to ask with).
bool MayRenderDirectly()
{
    if (!sdl.x_display) return true;
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!xlib) return true;
    using QueryExtension = int (*)(void*, const char*, int*, int*, int*);
    const auto query = reinterpret_cast<QueryExtension>(dlsym(xlib, "XQueryExtension"));
    int opcode = 0, event = 0, error = 0;
    const bool direct =
        !query || query(sdl.x_display, "DRI3", &opcode, &event, &error) || query(sdl.x_display, "DRI2", &opcode, &event, &error);
    dlclose(xlib);
    return direct;
}

bool OpenTexture(SDL_Window* window, std::string& error)
{
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);  // no vsync: the video thread keeps the pace
    if (renderer)
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, ScreenWidth,
                                    ScreenHeight);
    if (!texture) {
        error = Quoted(SDL_GetError());
        return false;
    }
    SDL_RenderSetLogicalSize(renderer, LogicalWidth, LogicalHeight);
    if (sdl.integer_scale) SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    return true;
}

void DrawTexture(const Picture& p)
{
    std::uint32_t lut[256];
    for (int i = 0; i < 256; ++i)
        lut[i] = 0xFF000000u | Rgb24(p.dac[i]);
    for (int i = 0; i < ScreenWidth * ScreenHeight; ++i) sdl.argb[i] = lut[p.pixels[i]];
    SDL_UpdateTexture(texture, nullptr, sdl.argb, ScreenWidth * 4);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect all{0, 0, LogicalWidth, LogicalHeight};
    SDL_RenderCopy(renderer, texture, nullptr, &all);
    SDL_RenderPresent(renderer);
}

void DrawSurface(SDL_Window* window, const Picture& p)
{
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (!s || s->format->BytesPerPixel != 4) return;
    std::uint32_t lut[256];
    for (int i = 0; i < 256; ++i)
        lut[i] = SDL_MapRGB(s->format, Rgb8(p.dac[i][0]), Rgb8(p.dac[i][1]), Rgb8(p.dac[i][2]));
    const Rect r = PictureRect(s->w, s->h, sdl.integer_scale);
    const Uint32 black = SDL_MapRGB(s->format, 0, 0, 0);
    const SDL_Rect bars[] = {{0, 0, s->w, r.y},
                             {0, r.y + r.h, s->w, s->h - r.y - r.h},
                             {0, r.y, r.x, r.h},
                             {r.x + r.w, r.y, s->w - r.x - r.w, r.h}};
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(s, &bar, black);
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    ScalePicture(p.pixels, lut, r, static_cast<std::uint8_t*>(s->pixels), s->pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_UpdateWindowSurface(window);
}

}  // namespace

bool OpenPicture(SDL_Window* window, bool integer, std::string& error)
{
    sdl.integer_scale = integer;
    const char* chosen = std::getenv("SDL_RENDER_DRIVER");
    if ((chosen && *chosen) || MayRenderDirectly()) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer && !DrawnByCpu(renderer)) return OpenTexture(window, error);
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (s && s->format->BytesPerPixel == 4) return true;
    return OpenTexture(window, error);
}

void DrawPicture(SDL_Window* window, const Picture& picture)
{
    if (texture) DrawTexture(picture);
    else DrawSurface(window, picture);
}

void ClosePicture()
{
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    texture = nullptr;
    renderer = nullptr;
}

}  // namespace pc
