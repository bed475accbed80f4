// The views of the Windows backend: one window class, a window procedure that
// turns messages into input records, and the pixels shown with
// SetDIBitsToDevice (StretchDIBits for a preview that is smaller).
#include "backend/win32/native_display.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>

#include "platform/wide_text.h"

namespace platform::win32 {
namespace {

constexpr wchar_t ViewClass[] = L"PlatformView";

// Utf16FromUtf8 yields UTF-16 units and a Windows wchar_t holds just one such unit, so the copy
// goes unit by unit and surrogate pairs stay whole.
std::wstring Wide(const std::string& text) {
    const std::u16string wide = Utf16FromUtf8(text);
    return std::wstring(wide.begin(), wide.end());
}

HWND Handle(uint64_t window) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(window)); }

// Wine shows no child window of another process's window, so there a preview
// is a popup owned by that window and kept over its client area instead.
bool ChildrenOfOtherProcessesShow() {
    // Worked out on the first call and kept, since the answer cannot change while the process
    // runs. Wine's ntdll exports wine_get_version and the one of Windows does not.
    static const bool show = [] {
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return !ntdll || !GetProcAddress(ntdll, "wine_get_version");
    }();
    return show;
}

// Where a preview popup goes: over the owner's client area.
DeviceRect OverClientOf(HWND owner) {
    // GetClientRect gives a rectangle that starts at 0, 0, so its right and bottom are the size,
    // added to the client origin on the desktop. With the origin at 200, 150 and a client of 152 x
    // 112 the result is 200, 150, 352, 262.
    POINT origin{0, 0};
    RECT client{};
    ClientToScreen(owner, &origin);
    GetClientRect(owner, &client);
    return DeviceRect{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace

// One window with the pixel memory it shows. The window keeps a plain pointer to this record in
// its user data, so the record must stay at one address and outlive the window; m_views holds it
// through a unique_ptr for that reason.
struct NativeDisplay::View {
    NativeDisplay* display{nullptr};
    uint64_t key{0};
    ViewKind kind{ViewKind::TopLevel};
    HWND hwnd{nullptr};
    std::vector<uint32_t> pixels;
    int width{0}, height{0};
    DeviceRect caption;
    bool destroying{false};  // by the backend itself, not from outside
    int buttons{0};          // held, for the capture
    HWND owner{nullptr};

    void Resize(int w, int h) {
        // An unchanged size keeps the pixels. A new size clears them all to black, so whoever
        // resizes has to draw the whole view again.
        if (w == width && h == height) return;
        width = std::max(w, 0);
        height = std::max(h, 0);
        pixels.assign(static_cast<size_t>(width) * height, 0);
    }
    // Stamps the input with the view's key, so the senders in the window procedure need not fill
    // it in.
    void Queue(NativeInput input) {
        input.view = key;
        display->Queue(input);
    }
    // The part of the memory into a device context, at the same place.
    void Paint(HDC dc, const DeviceRect& part) const {
        if (width <= 0 || height <= 0) return;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // A preview scales its whole memory to the current client size and ignores `part`, because
        // one changed pixel may touch several scaled ones.
        if (kind == ViewKind::Preview) {
            RECT client{};
            GetClientRect(hwnd, &client);
            info.bmiHeader.biWidth = width;
            // A negative height tells GDI that the first row in memory is the top one.
            info.bmiHeader.biHeight = -height;
            // HALFTONE averages the source pixels when shrinking, where the default mode would
            // drop rows and columns. GDI wants the brush origin set again after this mode is
            // chosen.
            SetStretchBltMode(dc, HALFTONE);
            SetBrushOrgEx(dc, 0, 0, nullptr);
            StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, width, height, pixels.data(), &info,
                          DIB_RGB_COLORS, SRCCOPY);
            return;
        }
        // Cuts the part to the memory, since a window may ask for more than it holds. For a memory
        // of 40 x 25, the part -5, 10, 50, 30 becomes 0, 10, 40, 25: 15 rows, read from pixel 10 *
        // 40 = 400 on.
        const int left = std::max(part.left, 0), top = std::max(part.top, 0);
        const int right = std::min(part.right, width), bottom = std::min(part.bottom, height);
        if (right <= left || bottom <= top) return;
        // The rows of the part as a top-down bitmap of their own, drawn whole:
        // no question of where a top-down bitmap's rows are counted from.
        info.bmiHeader.biWidth = width;
        // The bitmap starts at row `top`, so its height is that of the part and the source row is
        // 0. The source column stays `left`, because each row is still the memory's full width.
        info.bmiHeader.biHeight = -(bottom - top);
        SetDIBitsToDevice(dc, left, top, static_cast<DWORD>(right - left), static_cast<DWORD>(bottom - top), left, 0, 0,
                          static_cast<UINT>(bottom - top), pixels.data() + static_cast<size_t>(top) * width, &info,
                          DIB_RGB_COLORS);
    }
};

namespace {

using View = NativeDisplay::View;

NativeInput Mouse(NativeInput::Kind kind, LPARAM lParam, uint8_t button = 0) {
    NativeInput input;
    input.kind = kind;
    // The GET_ macros keep the sign: with the mouse captured, positions left of or above the view
    // are negative.
    input.x = GET_X_LPARAM(lParam);
    input.y = GET_Y_LPARAM(lParam);
    input.button = button;
    return input;
}

void Button(View& view, NativeInput::Kind kind, LPARAM lParam, uint8_t button) {
    // Held buttons keep the mouse's moves coming from outside the view.
    if (kind == NativeInput::Kind::ButtonDown) {
        // Only the first button down takes the capture and only the last one up gives it back.
        // Left down, right down, left up, right up counts 1, 2, 1, 0, so the capture holds until
        // the right button is up.
        if (view.buttons++ == 0) SetCapture(view.hwnd);
    } else if (view.buttons > 0 && --view.buttons == 0) {
        ReleaseCapture();
    }
    view.Queue(Mouse(kind, lParam, button));
}

void Key(View& view, NativeInput::Kind kind, WPARAM wParam, LPARAM lParam) {
    NativeInput input;
    input.kind = kind;
    input.vk = static_cast<uint16_t>(wParam);
    // Bit 30 of lParam is set when the key was already down before this message, which marks the
    // repeats of a held key.
    input.repeat = kind == NativeInput::Kind::KeyDown && (lParam & 0x40000000) != 0;
    view.Queue(input);
}

// Calling the caption part HTCAPTION lets Windows drag the window by itself; the end of the drag
// comes back as WM_EXITSIZEMOVE. Presses there arrive as non-client messages and so are not queued
// as buttons. An empty caption contains no point, so such a view is client area throughout.
LRESULT HitTest(View& view, LPARAM lParam) {
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(view.hwnd, &at);
    const DeviceRect& c = view.caption;
    if (view.kind == ViewKind::TopLevel && at.x >= c.left && at.x < c.right && at.y >= c.top && at.y < c.bottom)
        return HTCAPTION;
    return HTCLIENT;
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE carries the pointer that MakeView gave to CreateWindowExW. It is stored here so
    // that the later messages find their view, and hwnd is set before CreateWindowExW has
    // returned.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        static_cast<View*>(create->lpCreateParams)->hwnd = hwnd;
    }
    auto* view = reinterpret_cast<View*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Messages before WM_NCCREATE and after WM_NCDESTROY have no view and get the default
    // handling.
    if (!view) return DefWindowProcW(hwnd, message, wParam, lParam);
    using Kind = NativeInput::Kind;
    // A preview gives no mouse or key input, but it is still painted and still reports when its
    // window goes.
    const bool input = view->kind != ViewKind::Preview;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint also marks the area as painted; without it Windows would send WM_PAINT again
        // and again.
        HDC dc = BeginPaint(hwnd, &paint);
        view->Paint(dc, DeviceRect{paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right, paint.rcPaint.bottom});
        EndPaint(hwnd, &paint);
        return 0;
    }
    // Claims the background as erased. Paint covers it from the memory, and an erase before that
    // would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
        // The window class has no cursor, so the view picks one on each of these messages, or none
        // while the pointer is hidden. TRUE ends the handling; borders and other hit codes go on
        // to the default.
        if (LOWORD(lParam) == HTCLIENT || LOWORD(lParam) == HTCAPTION) {
            SetCursor(view->display->CursorVisible() ? LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)) : nullptr);
            return TRUE;
        }
        break;
    // HTTRANSPARENT passes the pointer through a preview to windows below it of the same thread.
    case WM_NCHITTEST: return view->kind == ViewKind::Preview ? HTTRANSPARENT : HitTest(*view, lParam);
    case WM_MOUSEMOVE:
        if (input) view->Queue(Mouse(Kind::MouseMove, lParam));
        return 0;
    case WM_LBUTTONDOWN:
    // A double click's second press counts as an ordinary press, so that the release after it has
    // a press to match in the button count.
    case WM_LBUTTONDBLCLK:
        if (input) Button(*view, Kind::ButtonDown, lParam, 0);
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        if (input) Button(*view, Kind::ButtonDown, lParam, 1);
        return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        if (input) Button(*view, Kind::ButtonDown, lParam, 2);
        return 0;
    case WM_LBUTTONUP:
        if (input) Button(*view, Kind::ButtonUp, lParam, 0);
        return 0;
    case WM_RBUTTONUP:
        if (input) Button(*view, Kind::ButtonUp, lParam, 1);
        return 0;
    case WM_MBUTTONUP:
        if (input) Button(*view, Kind::ButtonUp, lParam, 2);
        return 0;
    // Sent when another window takes the capture and also by our own ReleaseCapture. The count
    // starts afresh; a release that comes later is still queued but finds nothing to give back.
    case WM_CAPTURECHANGED: view->buttons = 0; return 0;
    case WM_MOUSEWHEEL:
        if (input) {
            // Unlike the button messages, the wheel message gives its position in screen
            // coordinates, so it is turned into client ones first.
            POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ScreenToClient(hwnd, &at);
            NativeInput wheel;
            wheel.kind = Kind::Wheel;
            wheel.x = at.x;
            wheel.y = at.y;
            wheel.wheel = GET_WHEEL_DELTA_WPARAM(wParam);
            view->Queue(wheel);
        }
        return 0;
    // Every key goes to the platform, Alt and F10 included: Windows makes no
    // menu loop or close of its own from them.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (input) Key(*view, Kind::KeyDown, wParam, lParam);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (input) Key(*view, Kind::KeyUp, wParam, lParam);
        return 0;
    case WM_CHAR:
        if (input) {
            NativeInput typed;
            typed.kind = Kind::Character;
            typed.unit = static_cast<uint16_t>(wParam);
            view->Queue(typed);
        }
        return 0;
    // Alt with a letter has already been queued as a key; the default handling would look for a
    // menu and beep.
    case WM_SYSCHAR: return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of wParam for itself, so they are masked off before the
        // comparison.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: {
            NativeInput close;
            close.kind = Kind::CloseRequest;
            view->Queue(close);
            return 0;
        }
        // A running saver starts no other, nor does the monitor go to sleep under it.
        case SC_SCREENSAVE:
        case SC_MONITORPOWER:
            if (view->kind == ViewKind::Desktop) return 0;
            break;
        case SC_KEYMENU: return 0;
        default: break;
        }
        break;
    // The window stays open: the request is only queued, and the window goes when DestroyView is
    // called for it.
    case WM_CLOSE: {
        NativeInput close;
        close.kind = Kind::CloseRequest;
        view->Queue(close);
        return 0;
    }
    // Comes once, when the drag ends, so the steps in between are not reported. The position is on
    // the desktop, not in the client area as with the mouse.
    case WM_EXITSIZEMOVE: {
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        NativeInput moved;
        moved.kind = Kind::Moved;
        moved.x = origin.x;
        moved.y = origin.y;
        view->Queue(moved);
        return 0;
    }
    case WM_DESTROY:
        // Tells a window lost with its owner from one that DestroyView or the destructor closes;
        // only the first is news for the backend.
        if (!view->destroying) {
            NativeInput gone;
            gone.kind = Kind::Gone;
            view->Queue(gone);
        }
        return 0;
    case WM_NCDESTROY:
        // The last message of a window. Clearing both links keeps later messages away from the
        // view and keeps DestroyView from destroying the window a second time.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        view->hwnd = nullptr;
        break;
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

NativeDisplay::NativeDisplay() = default;

NativeDisplay::~NativeDisplay() {
    // DestroyWindow calls ViewProc before it returns, and that still uses the view. So the windows
    // go first and the records after them.
    for (auto& [key, view] : m_views) {
        view->destroying = true;
        if (view->hwnd) DestroyWindow(view->hwnd);
    }
    m_views.clear();
    if (!m_cursorVisible) ::ShowCursor(TRUE);
}

bool NativeDisplay::Open(std::string& error) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = ViewProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = nullptr;
    windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(100));
    windowClass.lpszClassName = ViewClass;
    // A class that is already there is accepted, so a second display in the same process can open
    // too.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        error = "cannot register the window class (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    m_open = true;
    return true;
}

DeviceRect NativeDisplay::VirtualScreen() {
    // The origin may be negative: a monitor 1920 pixels wide to the left of the main one makes x
    // -1920. If the size is not to be had, the main monitor's size is used.
    const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (w <= 0 || h <= 0) {
        w = GetSystemMetrics(SM_CXSCREEN);
        h = GetSystemMetrics(SM_CYSCREEN);
    }
    return DeviceRect{x, y, x + w, y + h};
}

DeviceRect NativeDisplay::ClientOf(uint64_t window) {
    RECT client{};
    if (!::IsWindow(Handle(window)) || !GetClientRect(Handle(window), &client)) return DeviceRect{};
    return DeviceRect{0, 0, client.right, client.bottom};
}

bool NativeDisplay::IsWindow(uint64_t window) { return window != 0 && ::IsWindow(Handle(window)); }

// The key must not have a view yet, and `owner` may be 0 for a view without one. The record is
// complete and in m_views before the window is made, because CreateWindowExW already sends
// messages that use it.
bool NativeDisplay::MakeView(uint64_t key, ViewKind kind, const DeviceRect& rect, const std::string& title,
                             uint64_t owner, std::string& error) {
    if (!m_open) {
        error = "the display is not open";
        return false;
    }
    auto view = std::make_unique<View>();
    view->display = this;
    view->key = key;
    view->kind = kind;
    DWORD style = WS_POPUP | WS_CLIPCHILDREN;
    DWORD extended = 0;
    switch (kind) {
    case ViewKind::Desktop: extended = WS_EX_TOPMOST | WS_EX_APPWINDOW; break;
    // A window with an owner gets no taskbar button of its own; one without an owner asks for it.
    case ViewKind::TopLevel: extended = owner ? 0 : WS_EX_APPWINDOW; break;
    case ViewKind::Preview:
        if (ChildrenOfOtherProcessesShow())
            style = WS_CHILD | WS_CLIPSIBLINGS;
        else
            extended = WS_EX_NOACTIVATE;
        break;
    }
    // A child window is placed in its owner's client coordinates, which `rect` holds. A popup is
    // placed on the desktop, so the owner's client area has to be looked up there.
    const DeviceRect place =
        kind == ViewKind::Preview && !ChildrenOfOtherProcessesShow() ? OverClientOf(Handle(owner)) : rect;
    View* raw = view.get();
    m_views[key] = std::move(view);
    raw->Resize(rect.Width(), rect.Height());
    raw->owner = Handle(owner);
    HWND hwnd = CreateWindowExW(extended, ViewClass, Wide(title).c_str(), style, place.left, place.top, place.Width(),
                                place.Height(), Handle(owner), nullptr, GetModuleHandleW(nullptr), raw);
    if (!hwnd) {
        error = "cannot make a window (error " + std::to_string(GetLastError()) + ")";
        m_views.erase(key);
        return false;
    }
    // A preview is shown without being activated, so the owner's dialog keeps the keyboard.
    ShowWindow(hwnd, kind == ViewKind::Preview ? SW_SHOWNA : SW_SHOW);
    if (kind == ViewKind::Desktop) {
        SetForegroundWindow(hwnd);
        SetFocus(hwnd);
    }
    // Sends WM_PAINT at once, so the view shows its memory, black at this point, without waiting
    // for the next Poll.
    UpdateWindow(hwnd);
    return true;
}

// The flag is set before DestroyWindow, which runs WM_DESTROY inside the call, and the record is
// erased last because that handler reads it. Inputs of this view that are already queued stay
// there.
void NativeDisplay::DestroyView(uint64_t key) {
    auto it = m_views.find(key);
    if (it == m_views.end()) return;
    it->second->destroying = true;
    if (it->second->hwnd) DestroyWindow(it->second->hwnd);
    m_views.erase(it);
}

// A new size clears the memory and the caller has to draw again; a move alone keeps the pixels.
// The stacking and the keyboard are left as they are.
void NativeDisplay::MoveView(uint64_t key, const DeviceRect& rect) {
    auto it = m_views.find(key);
    if (it == m_views.end() || !it->second->hwnd) return;
    if (it->second->kind != ViewKind::Preview) it->second->Resize(rect.Width(), rect.Height());
    SetWindowPos(it->second->hwnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void NativeDisplay::SizeMemory(uint64_t key, int width, int height) {
    auto it = m_views.find(key);
    if (it != m_views.end()) it->second->Resize(width, height);
}

void NativeDisplay::SetTitle(uint64_t key, const std::string& title) {
    auto it = m_views.find(key);
    if (it != m_views.end() && it->second->hwnd) SetWindowTextW(it->second->hwnd, Wide(title).c_str());
}

void NativeDisplay::SetCaption(uint64_t key, const DeviceRect& caption) {
    auto it = m_views.find(key);
    if (it != m_views.end()) it->second->caption = caption;
}

// Each window is put directly behind the one before it, the first on top. Keys without a window
// are passed over and do not break the chain. The keyboard goes to the first key only, and to none
// if that one has no window.
void NativeDisplay::Restack(const std::vector<uint64_t>& frontFirst) {
    HWND above = HWND_TOP;
    for (uint64_t key : frontFirst) {
        auto it = m_views.find(key);
        if (it == m_views.end() || !it->second->hwnd) continue;
        SetWindowPos(it->second->hwnd, above, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        above = it->second->hwnd;
    }
    if (frontFirst.empty()) return;
    auto front = m_views.find(frontFirst.front());
    if (front == m_views.end() || !front->second->hwnd) return;
    SetForegroundWindow(front->second->hwnd);
    SetFocus(front->second->hwnd);
}

// The pointer holds until the view is resized or destroyed, so fetch it afresh for each drawing.
// An unknown key gives nullptr and leaves width and height untouched.
uint32_t* NativeDisplay::Pixels(uint64_t key, int& width, int& height) {
    auto it = m_views.find(key);
    if (it == m_views.end()) return nullptr;
    width = it->second->width;
    height = it->second->height;
    return it->second->pixels.data();
}

// Draws straight to the window instead of invalidating it, so the pixels appear without a WM_PAINT
// going round through Poll.
void NativeDisplay::Show(uint64_t key, const DeviceRect& part) {
    auto it = m_views.find(key);
    if (it == m_views.end() || !it->second->hwnd) return;
    HDC dc = GetDC(it->second->hwnd);
    if (!dc) return;
    it->second->Paint(dc, part);
    ReleaseDC(it->second->hwnd, dc);
}

bool NativeDisplay::Poll(NativeInput& input) {
    MSG message;
    // Handles messages only until one of them gives an input, so inputs keep their order.
    // PeekMessageW also delivers sent messages itself and may queue an input while returning
    // nothing, which is why the queue is checked again after the loop.
    while (m_queue.empty() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) continue;
        // Posts the WM_CHAR of a key press, so a typed character follows its key as a separate
        // input.
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (m_queue.empty()) return false;
    input = m_queue.front();
    m_queue.pop_front();
    return true;
}

// Nothing tells a popup that its owner moved or was hidden, so this has to be called regularly;
// WaitForInput does so after each wait.
void NativeDisplay::FollowOwners() {
    if (ChildrenOfOtherProcessesShow()) return;
    for (auto& [key, view] : m_views) {
        if (view->kind != ViewKind::Preview || !view->hwnd || !::IsWindow(view->owner)) continue;
        const DeviceRect place = OverClientOf(view->owner);
        RECT now{};
        GetWindowRect(view->hwnd, &now);
        const bool visible = IsWindowVisible(view->owner) != 0;
        // The popup has no frame, so its window rectangle can be compared with the owner's client
        // area directly. It is touched only when they differ.
        if (now.left != place.left || now.top != place.top || now.right != place.right || now.bottom != place.bottom)
            SetWindowPos(view->hwnd, nullptr, place.left, place.top, place.Width(), place.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        if (visible != (IsWindowVisible(view->hwnd) != 0)) ShowWindow(view->hwnd, visible ? SW_SHOWNA : SW_HIDE);
    }
}

void NativeDisplay::Wait(uint32_t millis) {
    // An input already queued here would not wake the system's wait, so there must be no wait at
    // all then.
    if (!m_queue.empty()) return;
    // MWMO_INPUTAVAILABLE also returns for messages that an earlier look left in the queue;
    // otherwise only new ones would end the wait.
    MsgWaitForMultipleObjectsEx(0, nullptr, millis, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void NativeDisplay::ShowCursor(bool visible) {
    // Windows counts the calls of its ShowCursor instead of keeping a yes or no. Calling it only
    // on a change keeps the count within one step, which the destructor can undo.
    if (visible == m_cursorVisible) return;
    m_cursorVisible = visible;
    ::ShowCursor(visible ? TRUE : FALSE);
    // Hides the pointer now; WM_SETCURSOR would do it only at the next mouse move.
    if (!visible) SetCursor(nullptr);
}

void NativeDisplay::WarpCursor(int x, int y) { SetCursorPos(x, y); }

void NativeDisplay::CursorPosition(int& x, int& y) {
    POINT at{};
    GetCursorPos(&at);
    x = at.x;
    y = at.y;
}

// The origin comes from the window, the size from the pixel memory. An unknown key or a window
// that has gone gives an empty rectangle.
DeviceRect NativeDisplay::ClientOnDesktop(uint64_t key) const {
    auto it = m_views.find(key);
    if (it == m_views.end() || !it->second->hwnd) return DeviceRect{};
    POINT origin{0, 0};
    ClientToScreen(it->second->hwnd, &origin);
    return DeviceRect{origin.x, origin.y, origin.x + it->second->width, origin.y + it->second->height};
}

}  // namespace platform::win32
