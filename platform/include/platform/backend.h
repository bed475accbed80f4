// The backend interface: what a display supplies to the platform. The headless
// backend (virtual time, scripted input, screenshots; every test uses it) is
// always built; the backends of a real desktop (the X11 desktop and window
// backends on Xlib, the SDL2 backend) are built where their libraries exist and
// are listed in one table (backend/backend_table.h); programs ask for one by
// use (platform/backends.h). The platform core is single-threaded and calls the
// backend only from its own thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "win16/types.h"

namespace platform {

enum class ColorMode : uint8_t { Colors16, Colors256, TrueColor };

struct ScreenSpec {
    int16_t width{640};
    int16_t height{480};
    ColorMode mode{ColorMode::Colors256};
    // Pages of the screen's pixels that are black again are given back to the
    // system at the presents. A process with threads of its own running pays
    // for each (every core that ran them is interrupted, and the page is taken
    // again at its next write): it keeps them instead.
    bool givesBackPages{true};
};

// Pixels of the screen as the GDI keeps them. In Colors16 and Colors256 each pixel
// is one byte, an index into `palette` (the 16 display colours, or the system
// palette); in TrueColor each pixel is four bytes, 0x00RRGGBB in a uint32_t.
struct PaletteColor {
    uint8_t r{0}, g{0}, b{0};
};
struct ScreenPixels {
    int16_t width{0};
    int16_t height{0};
    ColorMode mode{ColorMode::Colors256};
    const uint8_t* bits{nullptr};
    int32_t stride{0};                     // bytes per row
    const PaletteColor* palette{nullptr};  // 256 entries in the index modes
};

struct InputEvent {
    enum class Kind : uint8_t {
        MouseMove,   // x, y: absolute screen position
        ButtonDown,  // button 0 left, 1 right, 2 middle; x, y
        ButtonUp,
        KeyDown,  // vk: virtual-key code; repeat for auto-repeat
        KeyUp,
        Text,          // ch: one ANSI character typed
        CloseRequest,  // the desktop asks the window to close (becomes SC_CLOSE); hwnd: which (0: the active one)
        Quit,          // the program must end (a signal); the platform posts WM_QUIT
        Wheel,         // the mouse wheel turned by `wheel` (120 a notch, positive away from the user)
        WindowMoved,   // the desktop moved top-level window hwnd; x, y: its new top-left in screen pixels
    };
    Kind kind{Kind::MouseMove};
    int16_t x{0}, y{0};
    uint8_t button{0};
    uint16_t vk{0};
    char ch{0};
    bool repeat{false};
    int16_t wheel{0};
    HWND hwnd{0};
};

// The desktop's two selections of text: the clipboard (Ctrl+C in other
// programs) and the primary selection (the text last selected, pasted with the
// middle button).
enum class Selection : uint8_t { Clipboard, Primary };

// A visible top-level window of the platform, for a backend that shows each one
// as a window of the desktop.
struct TopLevelWindow {
    HWND hwnd{0};
    RECT rect{};     // on the platform's screen
    RECT caption{};  // the part of it that drags it (window coordinates), empty for none
    std::string title;
    bool operator==(const TopLevelWindow& other) const {
        return hwnd == other.hwnd && rect.left == other.rect.left && rect.top == other.rect.top &&
               rect.right == other.rect.right && rect.bottom == other.rect.bottom &&
               caption.left == other.caption.left && caption.top == other.caption.top &&
               caption.right == other.caption.right && caption.bottom == other.caption.bottom && title == other.title;
    }
};

class Backend {
public:
    virtual ~Backend() = default;

    // The screen's size and colour mode, fixed for the platform's life.
    virtual ScreenSpec Screen() const = 0;
    // The clock the platform reads (calendar and milliseconds).
    virtual ClockSource& Clock() = 0;

    // Next input event, if one is ready now.
    virtual bool PollInput(InputEvent& event) = 0;
    // Blocks until input may be ready or until the millisecond count `deadline`
    // (nullopt: no deadline). Returns false when nothing can ever arrive: the
    // headless backend with no more scripted input and no deadline. The headless
    // backend moves virtual time instead of waiting.
    virtual bool WaitForInput(std::optional<uint64_t> deadline) = 0;

    // The screen changed inside `dirty`; show it.
    virtual void Present(const ScreenPixels& screen, const RECT& dirty) = 0;

    // The cursor: shown or hidden over the screen, and moved (warping the real
    // pointer where there is one). Returns where the cursor really is afterwards.
    virtual void ShowCursor(bool visible) = 0;
    virtual POINT WarpCursor(POINT to) = 0;

    // Called after every message that DispatchMessage hands to a window or a
    // timer callback, once the screen's changes have gone to Present: the moment
    // between two messages, where a backend may look at the screen as it now
    // stands (a recorder samples it, a test checks it). Does nothing by default.
    virtual void AfterDispatch() {}

    // A backend that shows each top-level window as a window of the desktop (at
    // its place on the screen, nothing of the desktop window itself) says so, and
    // then hears the visible top-level windows, front first, whenever they change.
    // Its mouse events are in screen pixels all the same.
    virtual bool ShowsTopLevelWindows() const { return false; }
    virtual void TopLevelWindowsChanged(const std::vector<TopLevelWindow>& windows) { (void)windows; }

    // The text of a desktop selection as UTF-8, nullopt when it holds no text or
    // the backend cannot read it. May wait a moment for the program that owns
    // the selection to answer, never long. Reads nothing by default.
    virtual std::optional<std::string> ReadSelection(Selection which) {
        (void)which;
        return std::nullopt;
    }
    // The platform's beep (MessageBeep): input refused. Silent by default.
    virtual void Beep() {}
};

}  // namespace platform
