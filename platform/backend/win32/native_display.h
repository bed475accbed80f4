// The Win32 side of the Windows backend: real windows ("views") that show
// device pixels, and the window messages that reach them as plain input
// records. This header includes neither <windows.h> nor the platform's Win16
// headers (the two name the same types differently); win32_backend.cpp joins
// it to the platform. Rectangles are in device pixels of the Windows desktop.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::win32 {

struct DeviceRect {
    int left{0}, top{0}, right{0}, bottom{0};
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// What a view is.
enum class ViewKind : uint8_t {
    Desktop,   // a topmost popup over the given rectangle, that holds the keyboard
    TopLevel,  // a popup without frame of its own (the platform draws it), owned by `owner`
    Preview,   // a child window filling the client area of `owner`, shown scaled
};

// A window message as the platform's input: positions are device pixels in
// the view's client area.
struct NativeInput {
    enum class Kind : uint8_t {
        MouseMove,
        ButtonDown,
        ButtonUp,
        KeyDown,
        KeyUp,
        Character,  // unit: one UTF-16 unit typed
        Wheel,
        CloseRequest,  // Alt+F4 or the desktop's close
        Moved,         // the user dragged the view; x, y: its new client origin on the desktop
        Gone,          // the view's window was destroyed from outside (its owner went)
    };
    Kind kind{Kind::MouseMove};
    uint64_t view{0};
    int x{0}, y{0};
    uint8_t button{0};
    uint16_t vk{0};
    uint16_t unit{0};
    bool repeat{false};
    int wheel{0};
};

class NativeDisplay {
public:
    NativeDisplay();
    ~NativeDisplay();
    NativeDisplay(const NativeDisplay&) = delete;
    NativeDisplay& operator=(const NativeDisplay&) = delete;

    // Registers the window class; false with the reason.
    bool Open(std::string& error);
    // The rectangle of all monitors together.
    static DeviceRect VirtualScreen();
    // The client size of a native window (0 x 0 when it is not a window).
    static DeviceRect ClientOf(uint64_t window);
    static bool IsWindow(uint64_t window);

    // Makes a view with the key (the platform's handle of the window it shows,
    // or any number) at `rect`, titled in UTF-8; false with the reason.
    bool MakeView(uint64_t key, ViewKind kind, const DeviceRect& rect, const std::string& title, uint64_t owner,
                  std::string& error);
    void DestroyView(uint64_t key);
    bool HasView(uint64_t key) const { return m_views.count(key) != 0; }
    // Moves and sizes the view; its memory takes the new size, but a preview's,
    // which keeps the size SizeMemory gave it.
    void MoveView(uint64_t key, const DeviceRect& rect);
    void SizeMemory(uint64_t key, int width, int height);
    void SetTitle(uint64_t key, const std::string& title);
    // The part of the view that drags it (client device pixels); empty for none.
    void SetCaption(uint64_t key, const DeviceRect& caption);
    // Stacks the views front first and gives the front one the keyboard.
    void Restack(const std::vector<uint64_t>& frontFirst);
    // The view's pixel memory: width x height 32-bit 0x00RRGGBB pixels, top row
    // first; resized (and made black) with the view.
    uint32_t* Pixels(uint64_t key, int& width, int& height);
    // Shows the part of the pixel memory (client device pixels) in the view; a
    // preview shows the whole memory scaled to its size.
    void Show(uint64_t key, const DeviceRect& part);

    // The next input of any view, after handling the messages that are waiting.
    bool Poll(NativeInput& input);
    // Keeps preview popups over their owners' client areas (Wine).
    void FollowOwners();
    // Waits until a message may be there, or for at most `millis`.
    void Wait(uint32_t millis);

    void ShowCursor(bool visible);
    // Puts the pointer at a desktop device pixel.
    static void WarpCursor(int x, int y);
    // The pointer's desktop device pixel.
    static void CursorPosition(int& x, int& y);
    // The desktop position of a view's client origin.
    DeviceRect ClientOnDesktop(uint64_t key) const;

    // For the window procedure.
    struct View;
    void Queue(const NativeInput& input) { m_queue.push_back(input); }
    bool CursorVisible() const { return m_cursorVisible; }

private:
    std::map<uint64_t, std::unique_ptr<View>> m_views;
    std::deque<NativeInput> m_queue;
    bool m_cursorVisible{true};
    bool m_open{false};
};

}  // namespace platform::win32
