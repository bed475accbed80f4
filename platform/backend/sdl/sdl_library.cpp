// The SDL functions of the backend, each calling the one of the library loaded
// at run time. Their declarations are SDL's own headers, so a signature that
// differs from SDL's does not compile.
#include "backend/sdl/sdl_library.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "kernel/loaded_library.h"

namespace platform::sdl {
namespace {

// SDL2's run-time name on every Linux distribution (its ABI is stable across 2.x).
constexpr const char* LibraryName = "libSDL2-2.0.so.0";

// Return type, name, parameters, arguments.
// clang-format off
#define PLATFORM_SDL_FUNCTIONS(F) \
    F(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags)) \
    F(void, SDL_DestroyWindow, (SDL_Window* window), (window)) \
    F(Uint8, SDL_EventState, (Uint32 type, int state), (type, state)) \
    F(int, SDL_FillRect, (SDL_Surface* dst, const SDL_Rect* rect, Uint32 color), (dst, rect, color)) \
    F(void, SDL_FlushEvent, (Uint32 type), (type)) \
    F(void, SDL_free, (void* memory), (memory)) \
    F(char*, SDL_GetClipboardText, (void), ()) \
    F(const char*, SDL_GetCurrentVideoDriver, (void), ()) \
    F(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect)) \
    F(const char*, SDL_GetError, (void), ()) \
    F(int, SDL_GetNumVideoDisplays, (void), ()) \
    F(void, SDL_GetRGB, (Uint32 pixel, const SDL_PixelFormat* format, Uint8* r, Uint8* g, Uint8* b), (pixel, format, r, g, b)) \
    F(Uint32, SDL_GetWindowID, (SDL_Window* window), (window)) \
    F(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window* window), (window)) \
    F(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window* window, SDL_SysWMinfo* info), (window, info)) \
    F(int, SDL_Init, (Uint32 flags), (flags)) \
    F(SDL_bool, SDL_IntersectRect, (const SDL_Rect* A, const SDL_Rect* B, SDL_Rect* result), (A, B, result)) \
    F(int, SDL_LockSurface, (SDL_Surface* surface), (surface)) \
    F(Uint32, SDL_MapRGB, (const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b), (format, r, g, b)) \
    F(int, SDL_PeepEvents, (SDL_Event* events, int numevents, SDL_eventaction action, Uint32 minType, Uint32 maxType), \
      (events, numevents, action, minType, maxType)) \
    F(int, SDL_PollEvent, (SDL_Event* event), (event)) \
    F(void, SDL_PumpEvents, (void), ()) \
    F(void, SDL_Quit, (void), ()) \
    F(void, SDL_RaiseWindow, (SDL_Window* window), (window)) \
    F(void, SDL_ShowWindow, (SDL_Window* window), (window)) \
    F(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value)) \
    F(int, SDL_SetWindowHitTest, (SDL_Window* window, SDL_HitTest callback, void* data), (window, callback, data)) \
    F(void, SDL_SetWindowGrab, (SDL_Window* window, SDL_bool grabbed), (window, grabbed)) \
    F(int, SDL_SetWindowInputFocus, (SDL_Window* window), (window)) \
    F(void, SDL_SetWindowKeyboardGrab, (SDL_Window* window, SDL_bool grabbed), (window, grabbed)) \
    F(void, SDL_SetWindowPosition, (SDL_Window* window, int x, int y), (window, x, y)) \
    F(void, SDL_SetWindowSize, (SDL_Window* window, int w, int h), (window, w, h)) \
    F(void, SDL_SetWindowTitle, (SDL_Window* window, const char* title), (window, title)) \
    F(int, SDL_ShowCursor, (int toggle), (toggle)) \
    F(void, SDL_StartTextInput, (void), ()) \
    F(void, SDL_UnionRect, (const SDL_Rect* A, const SDL_Rect* B, SDL_Rect* result), (A, B, result)) \
    F(void, SDL_UnlockSurface, (SDL_Surface* surface), (surface)) \
    F(int, SDL_UpdateWindowSurface, (SDL_Window* window), (window)) \
    F(int, SDL_UpdateWindowSurfaceRects, (SDL_Window* window, const SDL_Rect* rects, int count), (window, rects, count)) \
    F(int, SDL_WaitEventTimeout, (SDL_Event* event, int timeout), (event, timeout)) \
    F(void, SDL_WarpMouseInWindow, (SDL_Window* window, int x, int y), (window, x, y))
// clang-format on

struct Library {
    // This just names the library. Load passes it to OpenLibrary, so constructing the global at
    // program start opens nothing.
    LoadedLibrary file{LibraryName};
    // Set before the attempt, so a failure is remembered like a success and later calls do not try
    // again.
    bool tried{false};
    bool loaded{false};
    // Doubles as the success test: Load counts the library as loaded when this is still empty
    // after the lookups, so a failed lookup has to leave its reason here.
    std::string error;
    // Kept outside the list because its variable arguments cannot be passed on by the list's
    // macros.
    int (*setError)(const char* fmt, ...){nullptr};
// Makes a null function pointer per list entry, named like the function: the SDL_Init entry
// becomes int(SDLCALL* SDL_Init)(Uint32 flags).
#define PLATFORM_SDL_SLOT(result, name, parameters, arguments) result(SDLCALL* name) parameters{nullptr};
    PLATFORM_SDL_FUNCTIONS(PLATFORM_SDL_SLOT)
#undef PLATFORM_SDL_SLOT
};

// Shared by all the calls below without a lock, so the first Load must have returned before a
// second thread calls SDL.
Library library;

// Makes one attempt per process; later calls return its remembered result.
bool Load() {
    if (library.tried) return library.loaded;
    library.tried = true;
    // Never unloaded: SDL keeps threads and handlers of its own until the end.
    if (!OpenLibrary(library.file, "SDL2", library.error)) return false;
    // Does not stop at a missing symbol: the remaining lookups still run, and the shared error
    // text decides at the end.
    auto find = [&](const char* name) {
        return FindSymbol(library.file, name, library.error, " (SDL 2.0.16 or later is needed)");
    };
    library.setError = reinterpret_cast<int (*)(const char*, ...)>(find("SDL_SetError"));
// The entry's name serves twice, as the slot to fill and, through #name, as the symbol to look up:
// SDL_Init fills library.SDL_Init from find("SDL_Init").
#define PLATFORM_SDL_FIND(result, name, parameters, arguments) \
    library.name = reinterpret_cast<result(SDLCALL*) parameters>(find(#name));
    PLATFORM_SDL_FUNCTIONS(PLATFORM_SDL_FIND)
#undef PLATFORM_SDL_FIND
    library.loaded = library.error.empty();
    return library.loaded;
}

// The library for a call: a program whose SDL cannot be loaded cannot go on.
const Library& Sdl() {
    // SDL calls have no common way to report a missing library to their callers, so the program
    // ends here instead of calling through a null pointer.
    if (!Load()) {
        std::fprintf(stderr, "%s\n", library.error.c_str());
        std::exit(1);
    }
    return library;
}

}  // namespace

char* PrimarySelectionText() {
    using Reader = char*(SDLCALL*)();
    // Newer than the rest: an SDL without it pastes nothing.
    static std::string missing;
    // Looked up on the first call and kept, also when it is null. The separate error string keeps
    // this optional function from marking the library as failed, and a failed Load gives nullptr
    // here instead of ending the program.
    static Reader reader =
        Load() ? reinterpret_cast<Reader>(FindSymbol(library.file, "SDL_GetPrimarySelectionText", missing)) : nullptr;
    return reader ? reader() : nullptr;
}

bool LoadSdlLibrary(std::string& error) {
    if (Load()) return true;
    error = library.error;
    return false;
}

}  // namespace platform::sdl

using platform::sdl::Sdl;

// Defines the functions SDL's headers declare, so the backend's ordinary calls link to these. An
// SDL function newly used by the backend needs an entry in the list. Returning a void call is
// valid C++, so one macro serves both void and value functions.
#define PLATFORM_SDL_DEFINE(result, name, parameters, arguments) \
    extern "C" result SDLCALL name parameters { return Sdl().name arguments; }
PLATFORM_SDL_FUNCTIONS(PLATFORM_SDL_DEFINE)
#undef PLATFORM_SDL_DEFINE

extern "C" int SDLCALL SDL_SetError(const char* fmt, ...) {
    // The arguments are formatted here because a va_list cannot be handed to a function that takes
    // "...". Text beyond 511 characters is cut; vsnprintf still terminates it.
    char text[512];
    va_list arguments;
    va_start(arguments, fmt);
    std::vsnprintf(text, sizeof text, fmt, arguments);
    va_end(arguments);
    // Passed as an argument, not as the format: a finished text such as "50% done" would otherwise
    // have its percent sign read as a conversion.
    return Sdl().setError("%s", text);
}
