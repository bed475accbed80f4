// The seat's keyboard and pointer as the platform's input: keys through
// xkbcommon (the user's keymap, its dead keys and compose sequences) to virtual
// keys and Windows-1252 text, the pointer in screen pixels, its buttons and
// wheel. Wayland leaves key repeat to the client: held keys repeat here at the
// rate the compositor tells.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "backend/wayland/xkb_keys.h"
#include "platform/backend.h"

struct wl_cursor_theme;
struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_shm;
struct wl_surface;
struct wl_compositor;

namespace platform::wayland {

class Connection;

class SeatInput {
public:
    // The screen pixel under a point of a surface; false for a surface that is not ours.
    using ScreenPointOf = std::function<bool(wl_surface* surface, double x, double y, POINT& point)>;
    // A button pressed at a screen pixel of a surface, before it becomes input:
    // true when it was used up (a drag of a caption begun with `serial`).
    using PressHook = std::function<bool(wl_surface* surface, POINT point, uint32_t serial)>;

    SeatInput() = default;
    SeatInput(const SeatInput&) = delete;
    SeatInput& operator=(const SeatInput&) = delete;
    ~SeatInput() { Close(); }

    // `clock` times the repeats (the backend's, whose milliseconds its waits use).
    // The connection's seat, its keyboard and pointer as they come and go.
    void Open(Connection& connection, ClockSource& clock, ScreenPointOf screenPoint, PressHook pressHook);
    void Close();

    // The next event, if one is ready (a key's repeat included).
    bool Next(InputEvent& event);
    bool HasPending() const { return !m_events.empty(); }
    // When the held key repeats next (the monotonic milliseconds of `now`'s clock).
    std::optional<uint64_t> NextRepeat() const;
    // Hands the repeat that is due to the queue.
    void Repeat();

    // The pointer's image over our surfaces: the desktop's arrow, or none.
    void ShowCursor(bool visible);
    // Where the pointer is, in screen pixels (Wayland lets no client move it).
    POINT Pointer() const { return m_pointer; }
    wl_seat* Seat() const { return m_seat; }
    // The surface that has the keyboard (nullptr: none of ours).
    wl_surface* KeyboardFocus() const { return m_keyboardFocus; }

private:
    void SetCapabilities(uint32_t capabilities);
    void Keymap(int fd, uint32_t size, uint32_t format);
    void Key(uint32_t key, bool pressed);
    void PushKey(uint32_t keycode, bool pressed, bool repeat);
    void PointerAt(wl_surface* surface, double x, double y);
    void Button(uint32_t serial, uint32_t button, bool pressed);
    void WheelFrame();
    void ApplyCursor();

    Connection* m_connection{nullptr};
    wl_seat* m_seat{nullptr};
    uint32_t m_seatVersion{0};
    wl_compositor* m_compositor{nullptr};
    ClockSource* m_clock{nullptr};
    wl_shm* m_shm{nullptr};
    wl_keyboard* m_keyboard{nullptr};
    wl_pointer* m_pointerDevice{nullptr};
    ScreenPointOf m_screenPoint;
    PressHook m_pressHook;
    std::deque<InputEvent> m_events;

    std::unique_ptr<XkbKeys> m_keys;
    wl_surface* m_keyboardFocus{nullptr};
    bool m_keysDown[256]{};  // by Linux key code: a release of a key pressed elsewhere is not ours

    // Key repeat: the compositor's rate (per second; 0: none) and delay.
    int32_t m_repeatRate{25};
    int32_t m_repeatDelay{600};
    uint32_t m_repeatKey{0};  // the Linux key code + 1 that repeats; 0: none
    uint64_t m_repeatAt{0};

    wl_surface* m_pointerSurface{nullptr};
    uint32_t m_enterSerial{0};
    POINT m_pointer{};
    int32_t m_wheelNotches{0};  // discrete steps in the current frame
    double m_wheelValue{0};     // continuous motion in the current frame
    bool m_cursorVisible{false};
    wl_cursor_theme* m_cursorTheme{nullptr};
    wl_surface* m_cursorSurface{nullptr};
};

}  // namespace platform::wayland
