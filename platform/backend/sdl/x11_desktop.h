// What only the X server can tell or do: the root window's size, which spans
// every screen of a desktop joined by Xinerama, and drawing into the desktop
// window with plain XPutImage requests. Kept apart from the SDL code because the
// X headers define names (None, Bool, Status) that clash with everything else.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/desktop/enlarge.h"

struct SDL_Window;

namespace platform::sdl {

using desktop::DeviceFormat;
using desktop::DevicePixels;
using desktop::EnlargeArea;
using desktop::PaletteMap;

// false when there is no X server to ask (or the build has no X11).
bool X11RootSize(int& width, int& height);

// The socket of the X connection that shows `window`, -1 when it is not on X11.
int X11ConnectionNumber(SDL_Window* window);
// Gives the window the keyboard (XSetInputFocus), as no window manager may do;
// false where SDL's display is not X11.
bool X11FocusWindow(SDL_Window* window);
// Rings the bell of the X display that shows `window` (XBell); nothing where
// SDL's display is not X11.
void X11Bell(SDL_Window* window);
// The name of the X display that shows `window` (":0"), "" when it is not on X11.
std::string X11DisplayName(SDL_Window* window);
// Makes a fatal I/O error on any X connection (the server gone, or the
// connection killed by another client) call `lost`, which must end the process:
// Xlib would end it anyway, and any clean-up on the dead connection would spin.
void OnX11ConnectionLost(void (*lost)());

// Draws device pixels into SDL's window on its own X connection (x11::RowPresenter):
// no shared image of the whole window stays in memory, and no GL is involved.
class X11Presenter {
public:
    X11Presenter();
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // Opens over `window` when SDL shows it on X11 with a true-colour visual of
    // 32-bit pixels; false otherwise (SDL's own surface is then used).
    bool Open(SDL_Window* window);
    void Close();
    bool IsOpen() const;

    const DeviceFormat& Format() const;
    // The buffer for the device rows [top, top + rows) from `left`, `width` wide;
    // rows is cut to what the buffer holds (at least one row).
    DevicePixels Rows(int left, int top, int width, int rows);
    // Sends what Rows handed out and was drawn.
    void Put(const DevicePixels& pixels);
    // Sends parts of the screen enlarged (x11::RowPresenter::Send).
    void Send(const ScreenPixels& screen, const std::vector<RECT>& parts, int scale, const PaletteMap& palette,
              bool clearFirst);
    // Paints the whole window black.
    void Clear();
    // Sends every request still buffered.
    void Flush();
    // Sends them and waits until the server has handled them.
    void Sync();

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
};

// Holds the desktop for SDL's window as a screen saver must (x11::DesktopHold):
// override-redirect (created so by the backend), keyboard and pointer grabbed,
// raised when covered, mapped again when unmapped.
class X11DesktopHold {
public:
    X11DesktopHold();
    X11DesktopHold(const X11DesktopHold&) = delete;
    X11DesktopHold& operator=(const X11DesktopHold&) = delete;
    ~X11DesktopHold();

    // Before `window` is shown: its connection takes the keyboard (on the root
    // window) as x11::DesktopHold::TakeKeyboardFirst does; "" once it holds it,
    // else why not. "" at once where SDL's display is not X11.
    static std::string TakeKeyboardFirst(SDL_Window* window, int seconds);
    // false when `window` is not on X11 (nothing is held then).
    bool Start(SDL_Window* window);
    void Stop();
    // An X event SDL passed on (SDL_SYSWMEVENT's message).
    void HandleEvent(const void* sysWmMessage);
    // Retries what is not held yet: the grabs, the mapping.
    void Keep();
    bool HoldsKeyboard() const;
    bool HoldsPointer() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace platform::sdl
