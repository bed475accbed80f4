// The Windows backend: the platform's screen shown in the views of
// native_display.h, enlarged by an integer scale (only the tiles that changed,
// as on X), and the views' input as the platform's input events in screen
// pixels. Time is the system clock; waiting is the message queue's.
#include <algorithm>
#include <cstring>
#include <map>

#include "backend/desktop/enlarge.h"
#include "backend/desktop/screen_update.h"
#include "backend/win32/native_display.h"
#include "backend/win32/win32_backend.h"
#include "platform/windows1252.h"

namespace platform {
namespace {

using win32::DeviceRect;
using win32::NativeDisplay;
using win32::NativeInput;
using win32::ViewKind;

// The one view of the saver and of a preview.
constexpr uint64_t ScreenView = 0;
// How long a wait may last before the preview's window is looked at again.
constexpr uint32_t WaitSliceMillis = 50;

// Rounds down where plain division rounds toward zero; `by` must be positive. With by = 3, -1 and
// -3 give -1 and -4 gives -2. Plain division would give 0 for -1 and so put a captured mouse just
// left of a view on its first pixel.
int FloorDiv(int value, int by) { return value >= 0 ? value / by : -((-value + by - 1) / by); }

// Pixels go from Present through EnlargeArea into a view's memory and from there to its window;
// input comes back through PollInput and Translate, divided by the same m_scale. The saver and the
// preview have one view for the whole screen. The configuration has one view for each platform
// window, with the window's handle as the key, made and closed by TopLevelWindowsChanged.
class Win32Backend final : public Backend {
public:
    bool Open(const Win32Options& options, std::string& error);

    ScreenSpec Screen() const override { return m_screen; }
    ClockSource& Clock() override { return m_clock; }
    bool PollInput(InputEvent& event) override;
    bool WaitForInput(std::optional<uint64_t> deadline) override;
    void Present(const ScreenPixels& screen, const RECT& dirty) override;
    void ShowCursor(bool visible) override { m_native.ShowCursor(visible); }
    POINT WarpCursor(POINT to) override;
    bool ShowsTopLevelWindows() const override { return m_options.mode == Win32Options::Mode::Configure; }
    void TopLevelWindowsChanged(const std::vector<TopLevelWindow>& windows) override;

private:
    // Where a view's client pixel (0, 0) is on the platform's screen.
    POINT OriginOf(uint64_t view) const;
    // False when the input means nothing to the platform; PollInput then goes on to the next one.
    bool Translate(const NativeInput& native, InputEvent& event);
    void PresentWhole(const ScreenPixels& screen, const RECT& dirty);
    void PresentWindows(const ScreenPixels& screen, const RECT& dirty);
    DeviceRect DesktopRectOf(const RECT& rect) const;

    Win32Options m_options;
    SystemClock m_clock;
    NativeDisplay m_native;
    ScreenSpec m_screen;
    DeviceRect m_desktop;  // the virtual screen, where screen pixel (0, 0) starts
    int m_scale{1};
    // Set with the first Quit event, so that the lost window found by PollInput and a Gone input
    // do not both report the end.
    bool m_quit{false};
    // The saver and the preview: what the window shows.
    desktop::ScreenUpdate m_update;
    // The configuration: the platform's windows as last told, front first.
    std::vector<TopLevelWindow> m_windows;
    // The order last given to Restack, front first, to tell a real change of order from other
    // changes.
    std::vector<uint64_t> m_order;
    desktop::PaletteMap m_palette;
    PaletteColor m_lastPalette[256]{};
    // False until the first palette is built, since the zeros in m_lastPalette could equal a real
    // palette.
    bool m_paletteMapped{false};
    ScreenPixels m_lastScreen;
};

bool Win32Backend::Open(const Win32Options& options, std::string& error) {
    m_options = options;
    if (!m_native.Open(error)) return false;
    m_screen.mode = options.display.mode;
    if (options.mode == Win32Options::Mode::Preview) {
        const DeviceRect client = NativeDisplay::ClientOf(options.window);
        // ClientOf gives an empty rectangle for a handle that is no window, and a window may also
        // have no area yet; either would leave nothing to scale to.
        if (!NativeDisplay::IsWindow(options.window) || client.Width() <= 0 || client.Height() <= 0) {
            error = "the preview window " + std::to_string(options.window) + " is not a window with an area";
            return false;
        }
        // The largest scale that leaves the screen at least the smallest size;
        // a smaller window shows that size scaled down.
        m_scale = options.display.scale > 0 ? options.display.scale : MaxDisplayScale;
        // A scale that was asked for is lowered here too. If the smallest width were 300, a client
        // 700 wide would give 700 / 3 = 233, too small, then 700 / 2 = 350, which fits when the
        // height does as well.
        while (m_scale > 1 &&
               (client.Width() / m_scale < Win32MinScreenWidth || client.Height() / m_scale < Win32MinScreenHeight))
            --m_scale;
        // The maximum matters only at scale 1, when even the unscaled client is below the smallest
        // size. The screen is then larger than the window and Paint shrinks it.
        m_screen.width = static_cast<int16_t>(std::max(client.Width() / m_scale, Win32MinScreenWidth));
        m_screen.height = static_cast<int16_t>(std::max(client.Height() / m_scale, Win32MinScreenHeight));
        // The window fills the owner's client area; its memory is the screen's size.
        if (!m_native.MakeView(ScreenView, ViewKind::Preview, client, options.title, options.window, error))
            return false;
        // MakeView has sized the memory to the client area, so this must come after it. The two
        // sizes differ when the division left a remainder or the smallest size was used.
        m_native.SizeMemory(ScreenView, m_screen.width * m_scale, m_screen.height * m_scale);
        return true;
    }
    m_desktop = NativeDisplay::VirtualScreen();
    m_scale = options.display.scale > 0 ? options.display.scale : ChooseDisplayScale(m_desktop.Height());
    // Screen coordinates are 16 bits wide, hence the limit. The division drops the remainder: 1366
    // device pixels at scale 4 give 341 screen pixels, and the last 2 columns belong to none.
    m_screen.width = static_cast<int16_t>(std::min(m_desktop.Width() / m_scale, 32767));
    m_screen.height = static_cast<int16_t>(std::min(m_desktop.Height() / m_scale, 32767));
    if (m_screen.width < 1 || m_screen.height < 1) {
        error = "the desktop is smaller than one enlarged pixel";
        return false;
    }
    // The configuration starts without any view; TopLevelWindowsChanged makes them once the
    // platform has windows to show.
    if (options.mode == Win32Options::Mode::Saver)
        return m_native.MakeView(ScreenView, ViewKind::Desktop, m_desktop, options.title, 0, error);
    return true;
}

// A linear search over the few windows last told. A view that is no longer among them, whose input
// may still be queued, counts as lying at 0, 0.
POINT Win32Backend::OriginOf(uint64_t view) const {
    if (m_options.mode != Win32Options::Mode::Configure) return POINT{0, 0};
    for (const TopLevelWindow& w : m_windows)
        if (static_cast<uint64_t>(w.hwnd) == view) return POINT{w.rect.left, w.rect.top};
    return POINT{0, 0};
}

bool Win32Backend::Translate(const NativeInput& native, InputEvent& event) {
    using Kind = NativeInput::Kind;
    // Clears what the last event left, since each kind below fills in only its own fields.
    event = InputEvent{};
    const POINT origin = OriginOf(native.view);
    // Goes from client device pixels to screen pixels. At scale 3, with the window at x = 40, a
    // mouse at 100 gives 40 + 33 = 73, and one at -1 gives 39.
    auto place = [&] {
        event.x = static_cast<int16_t>(origin.x + FloorDiv(native.x, m_scale));
        event.y = static_cast<int16_t>(origin.y + FloorDiv(native.y, m_scale));
    };
    switch (native.kind) {
    case Kind::MouseMove:
        event.kind = InputEvent::Kind::MouseMove;
        place();
        return true;
    case Kind::ButtonDown:
    case Kind::ButtonUp:
        event.kind = native.kind == Kind::ButtonDown ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        event.button = native.button;
        place();
        return true;
    case Kind::Wheel:
        event.kind = InputEvent::Kind::Wheel;
        event.wheel = static_cast<int16_t>(std::clamp(native.wheel, -32768, 32767));
        place();
        return true;
    case Kind::KeyDown:
    case Kind::KeyUp:
        event.kind = native.kind == Kind::KeyDown ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        event.vk = native.vk;
        event.repeat = native.repeat;
        return true;
    case Kind::Character: {
        // Printable characters of the code page; keys bring the rest.
        const int byte = native.unit >= 0xD800 && native.unit < 0xE000 ? -1 : Windows1252ByteOf(native.unit);
        // Half a surrogate pair was given -1 above and fails here together with the control
        // characters. Backspace, for one, arrives as 0x08 and is dropped, as its key press has
        // already been reported; é arrives as 0xE9 and passes.
        if (byte < 0x20 || byte == 0x7F) return false;
        event.kind = InputEvent::Kind::Text;
        event.ch = static_cast<char>(byte);
        return true;
    }
    case Kind::CloseRequest:
        event.kind = InputEvent::Kind::CloseRequest;
        // Only the configuration's views stand for platform windows; elsewhere the key is just
        // ScreenView, so no window is named.
        event.hwnd = m_options.mode == Win32Options::Mode::Configure ? static_cast<HWND>(native.view) : HWND{0};
        return true;
    case Kind::Moved:
        if (m_options.mode != Win32Options::Mode::Configure) return false;
        event.kind = InputEvent::Kind::WindowMoved;
        event.hwnd = static_cast<HWND>(native.view);
        // Here x and y are desktop pixels, so the desktop's origin is taken off and place() is not
        // used. With the desktop starting at -1920 and scale 3, a window dropped at -1320 lies at
        // 600 / 3 = 200.
        event.x = static_cast<int16_t>(FloorDiv(native.x - m_desktop.left, m_scale));
        event.y = static_cast<int16_t>(FloorDiv(native.y - m_desktop.top, m_scale));
        return true;
    case Kind::Gone:
        // The preview's window, the saver's, or the owner of the dialogs went:
        // the run ends.
        if (m_quit) return false;
        m_quit = true;
        event.kind = InputEvent::Kind::Quit;
        return true;
    }
    return false;
}

bool Win32Backend::PollInput(InputEvent& event) {
    // The preview's window, or the window that owns the dialogs, went: the run
    // ends (the system destroys owned windows of another process not everywhere).
    const bool watched = m_options.mode == Win32Options::Mode::Preview ||
                         (m_options.mode == Win32Options::Mode::Configure && m_options.window != 0);
    // Looked at before any message, so a lost owner ends the run even when other input is waiting.
    if (!m_quit && watched && !NativeDisplay::IsWindow(m_options.window)) {
        m_quit = true;
        event = InputEvent{};
        event.kind = InputEvent::Kind::Quit;
        return true;
    }
    NativeInput native;
    // One call may take several inputs off the queue: those without a meaning for the platform are
    // passed over, and false means that nothing is left. A preview heeds only the loss of its
    // window.
    while (m_native.Poll(native)) {
        if (m_options.mode == Win32Options::Mode::Preview && native.kind != NativeInput::Kind::Gone) continue;
        if (Translate(native, event)) return true;
    }
    return false;
}

// Returns after one slice at most, even with no input and the deadline still ahead, so the caller
// has to loop over PollInput and this. That is how the owner's window gets looked at regularly.
bool Win32Backend::WaitForInput(std::optional<uint64_t> deadline) {
    const uint64_t now = m_clock.Milliseconds();
    // Must come before the subtraction below: the times are unsigned, and a deadline in the past
    // would wrap to a huge wait.
    if (deadline && now >= *deadline) return true;
    uint64_t wait = WaitSliceMillis;
    // A deadline 20 ms away waits 20 ms at most; one 2000 ms away waits a slice of 50.
    if (deadline) wait = std::min<uint64_t>(wait, *deadline - now);
    m_native.Wait(static_cast<uint32_t>(wait));
    if (m_options.mode == Win32Options::Mode::Preview) m_native.FollowOwners();
    return true;
}

// Aims at the middle of the enlarged pixel. At scale 3 on a desktop starting at 0, screen pixel 10
// covers 30 to 32 and the pointer goes to 31, which divides back to 10.
POINT Win32Backend::WarpCursor(POINT to) {
    NativeDisplay::WarpCursor(m_desktop.left + to.x * m_scale + m_scale / 2,
                              m_desktop.top + to.y * m_scale + m_scale / 2);
    return to;
}

void Win32Backend::Present(const ScreenPixels& screen, const RECT& dirty) {
    // Kept so that TopLevelWindowsChanged can fill new and resized views without waiting for the
    // next Present.
    m_lastScreen = screen;
    if (m_options.mode == Win32Options::Mode::Configure)
        PresentWindows(screen, dirty);
    else
        PresentWhole(screen, dirty);
}

void Win32Backend::PresentWhole(const ScreenPixels& screen, const RECT& dirty) {
    const desktop::DeviceFormat format;  // 0x00RRGGBB, as 32-bit device-independent bitmaps
    const std::vector<RECT> parts = m_update.Parts(screen, dirty, format);
    if (parts.empty()) return;
    desktop::DevicePixels target;
    target.pixels = reinterpret_cast<uint8_t*>(m_native.Pixels(ScreenView, target.width, target.height));
    if (!target.pixels) return;
    // The pitch is in bytes: four for each pixel, with no padding between rows.
    target.pitch = target.width * 4;
    for (const RECT& part : parts) desktop::EnlargeArea(screen, part, m_scale, format, m_update.Palette(), target);
    // Called only once the parts are in the view's memory; the returns above leave it out because
    // nothing was drawn.
    m_update.Sent();
    if (m_options.mode == Win32Options::Mode::Preview) {
        // Several parts would each repaint the whole scaled preview, so it is shown once, after
        // all of them are drawn.
        m_native.Show(ScreenView, DeviceRect{0, 0, target.width, target.height});
        return;
    }
    for (const RECT& part : parts)
        m_native.Show(ScreenView,
                      DeviceRect{part.left * m_scale, part.top * m_scale, part.right * m_scale, part.bottom * m_scale});
}

void Win32Backend::PresentWindows(const ScreenPixels& screen, const RECT& dirty) {
    const desktop::DeviceFormat format;
    RECT area = dirty;
    // The whole table of 256 colours is compared, so a palette passed here must have all of them.
    // True colour screens need no table and keep the dirty area as given.
    if (screen.mode != ColorMode::TrueColor && screen.palette &&
        (!m_paletteMapped || std::memcmp(screen.palette, m_lastPalette, sizeof m_lastPalette) != 0)) {
        std::memcpy(m_lastPalette, screen.palette, sizeof m_lastPalette);
        m_palette.Build(m_lastPalette, format);
        m_paletteMapped = true;
        area = RECT{0, 0, screen.width, screen.height};  // every pixel has a new colour
    }
    for (const TopLevelWindow& w : m_windows) {
        // The dirty area cut to the window, in screen pixels; windows it does not touch are
        // skipped.
        const RECT part{std::max(area.left, w.rect.left), std::max(area.top, w.rect.top),
                        std::min(area.right, w.rect.right), std::min(area.bottom, w.rect.bottom)};
        if (part.left >= part.right || part.top >= part.bottom) continue;
        const uint64_t key = static_cast<uint64_t>(w.hwnd);
        desktop::DevicePixels target;
        target.pixels = reinterpret_cast<uint8_t*>(m_native.Pixels(key, target.width, target.height));
        // A window whose view could not be made has no memory, and the others are still drawn.
        if (!target.pixels) continue;
        target.pitch = target.width * 4;
        // Places the memory on the enlarged screen, so that EnlargeArea can go on taking `part` in
        // screen pixels. With the window at x = 40 and scale 3 the memory starts at 120; a part
        // from x = 50 is drawn at 150 there and shown from client pixel (50 - 40) * 3 = 30.
        target.left = w.rect.left * m_scale;
        target.top = w.rect.top * m_scale;
        desktop::EnlargeArea(screen, part, m_scale, format, m_palette, target);
        m_native.Show(key, DeviceRect{(part.left - w.rect.left) * m_scale, (part.top - w.rect.top) * m_scale,
                                      (part.right - w.rect.left) * m_scale, (part.bottom - w.rect.top) * m_scale});
    }
}

// At scale 2 on a desktop whose corner is -1920, 0, the rectangle 10, 20, 110, 70 becomes -1900,
// 40, -1700, 140. An empty window still gets one pixel each way, so that its view has some memory.
DeviceRect Win32Backend::DesktopRectOf(const RECT& rect) const {
    const int width = std::max(1, (rect.right - rect.left) * m_scale);
    const int height = std::max(1, (rect.bottom - rect.top) * m_scale);
    const int x = m_desktop.left + rect.left * m_scale, y = m_desktop.top + rect.top * m_scale;
    return DeviceRect{x, y, x + width, y + height};
}

// Brings the views in line with the new list in a fixed order: close what is gone, make or change
// the rest, restack, then draw. The drawing comes last because new and resized memory is black.
void Win32Backend::TopLevelWindowsChanged(const std::vector<TopLevelWindow>& windows) {
    // Gone or hidden windows close.
    for (const TopLevelWindow& old : m_windows) {
        const bool still =
            std::any_of(windows.begin(), windows.end(), [&](const TopLevelWindow& w) { return w.hwnd == old.hwnd; });
        if (!still) m_native.DestroyView(static_cast<uint64_t>(old.hwnd));
    }
    std::map<HWND, const TopLevelWindow*> before;
    for (const TopLevelWindow& old : m_windows) before[old.hwnd] = &old;
    // The old list is needed below to see what changed in each window, while m_windows already has
    // to hold the new one for the drawing at the end.
    std::vector<TopLevelWindow> previous = m_windows;
    m_windows = windows;
    std::vector<uint64_t> order;
    for (const TopLevelWindow& w : windows) {
        const uint64_t key = static_cast<uint64_t>(w.hwnd);
        order.push_back(key);
        // A window without a title takes the one from the options, so its view is not nameless on
        // the desktop.
        const std::string title = w.title.empty() ? m_options.title : w.title;
        const DeviceRect rect = DesktopRectOf(w.rect);
        const DeviceRect caption{w.caption.left * m_scale, w.caption.top * m_scale, w.caption.right * m_scale,
                                 w.caption.bottom * m_scale};
        auto found = std::find_if(previous.begin(), previous.end(),
                                  [&](const TopLevelWindow& old) { return old.hwnd == w.hwnd; });
        // A known window whose view is missing is tried again here at the next change. A failure
        // does not stop the other windows.
        if (found == previous.end() || !m_native.HasView(key)) {
            std::string error;
            m_native.MakeView(key, ViewKind::TopLevel, rect, title, m_options.window, error);
        } else {
            // Only a real change moves the view, because a new size clears its memory.
            if (!(found->rect.left == w.rect.left && found->rect.top == w.rect.top &&
                  found->rect.right == w.rect.right && found->rect.bottom == w.rect.bottom))
                m_native.MoveView(key, rect);
            if (found->title != w.title) m_native.SetTitle(key, title);
        }
        // Set every time, as a caption can change while the rectangle stays the same. HitTest
        // compares it with client pixels, so it is scaled but not shifted by the window's place.
        m_native.SetCaption(key, caption);
    }
    // Restack also takes the foreground and the keyboard, so it must not run for a mere change of
    // title or place.
    if (order != m_order) {
        m_native.Restack(order);
        m_order = order;
    }
    // New and resized windows show what the screen has under them.
    if (m_lastScreen.bits) PresentWindows(m_lastScreen, RECT{0, 0, m_screen.width, m_screen.height});
}

}  // namespace

std::unique_ptr<Backend> CreateWin32Backend(const Win32Options& options, std::string& error) {
    auto backend = std::make_unique<Win32Backend>();
    // When Open fails the backend is destroyed here, which also closes any view it had made; the
    // reason stays in `error`.
    if (!backend->Open(options, error)) return nullptr;
    return backend;
}

}  // namespace platform
