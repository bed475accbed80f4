// The seat's input.
#include "backend/wayland/seat_input.h"

#include <unistd.h>
#include <linux/input-event-codes.h>
#include <sys/mman.h>

#include <clocale>
#include <cmath>
#include <cstdlib>

#include <wayland-client.h>
#include <wayland-cursor.h>

#include "backend/wayland/connection.h"

namespace platform::wayland {
namespace {

// Linux key codes are xkb's less 8.
constexpr uint32_t XkbKeycodeOffset = 8;
// One notch of the wheel, as the platform counts it.
constexpr int16_t WheelNotch = 120;
// What a compositor that sends no discrete steps moves for one notch.
constexpr double WheelValuePerNotch = 10.0;
// The cursor's size in the desktop's theme, in logical pixels.
constexpr int CursorSize = 24;

// The compose table of the user's locale, as every toolkit finds it.
const char* ComposeLocale() {
    // The first variable that is set and not empty wins, so an empty LC_ALL falls through to
    // LC_CTYPE and then LANG. With none of them the plain "C" locale is used.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return "C";
}

}  // namespace

// Starts from a closed state, so it may be called again on another connection. The key translator
// is made before any device is bound, because Keymap drops a keymap that arrives while there is
// none.
void SeatInput::Open(Connection& connection, ClockSource& clock, ScreenPointOf screenPoint, PressHook pressHook) {
    Close();
    const Globals& g = connection.Bound();
    m_seat = g.seat;
    m_seatVersion = g.seatVersion;
    m_compositor = g.compositor;
    m_shm = g.shm;
    m_clock = &clock;
    m_screenPoint = std::move(screenPoint);
    m_pressHook = std::move(pressHook);
    m_keys = std::make_unique<XkbKeys>(ComposeLocale());
    // Without a seat m_connection stays null, so Close has no callback to take back and no events
    // are ever queued.
    if (!m_seat) return;
    m_connection = &connection;
    connection.OnSeatCapabilities([this](uint32_t capabilities) { SetCapabilities(capabilities); });
    // Applies the capabilities the connection already holds; the callback above serves later
    // changes.
    SetCapabilities(g.seatCapabilities);
}

void SeatInput::Close() {
    // The callback captures this object, so it is taken back before anything it could touch goes
    // away.
    if (m_connection) m_connection->OnSeatCapabilities(nullptr);
    m_connection = nullptr;
    // The release request exists from version 3 of the seat on; below that only the client's proxy
    // can be destroyed.
    if (m_keyboard) m_seatVersion >= 3 ? wl_keyboard_release(m_keyboard) : wl_keyboard_destroy(m_keyboard);
    if (m_pointerDevice) m_seatVersion >= 3 ? wl_pointer_release(m_pointerDevice) : wl_pointer_destroy(m_pointerDevice);
    m_keyboard = nullptr;
    m_pointerDevice = nullptr;
    if (m_cursorSurface) wl_surface_destroy(m_cursorSurface);
    if (m_cursorTheme) wl_cursor_theme_destroy(m_cursorTheme);
    m_cursorSurface = nullptr;
    m_cursorTheme = nullptr;
    m_keys.reset();
    m_seat = nullptr;
    m_events.clear();
    m_repeatKey = 0;
}

void SeatInput::SetCapabilities(uint32_t capabilities) {
    // The library keeps a pointer to the listener table instead of copying it, so the tables are
    // static. The lambdas capture nothing and find their object through the data pointer given
    // with the listener.
    static const wl_keyboard_listener keyboardListener = {
        [](void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
            static_cast<SeatInput*>(data)->Keymap(fd, size, format);
        },
        [](void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
            static_cast<SeatInput*>(data)->m_keyboardFocus = surface;
        },
        [](void* data, wl_keyboard*, uint32_t, wl_surface*) {
            auto* self = static_cast<SeatInput*>(data);
            self->m_keyboardFocus = nullptr;
            // The release of a held key goes elsewhere once the focus is lost, so its repeat must
            // end here or it would run on.
            self->m_repeatKey = 0;
        },
        [](void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
            static_cast<SeatInput*>(data)->Key(key, state == WL_KEYBOARD_KEY_STATE_PRESSED);
        },
        [](void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
            auto* self = static_cast<SeatInput*>(data);
            if (self->m_keys) self->m_keys->SetModifiers(depressed, latched, locked, group);
        },
        [](void* data, wl_keyboard*, int32_t rate, int32_t delay) {
            auto* self = static_cast<SeatInput*>(data);
            self->m_repeatRate = rate;
            self->m_repeatDelay = delay;
        },
    };
    static const wl_pointer_listener pointerListener = {
        [](void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
            auto* self = static_cast<SeatInput*>(data);
            // Setting a cursor needs the serial of the latest enter, so it is stored before
            // ApplyCursor uses it.
            self->m_enterSerial = serial;
            self->m_pointerSurface = surface;
            self->ApplyCursor();
            self->PointerAt(surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
        },
        [](void* data, wl_pointer*, uint32_t, wl_surface*) {
            static_cast<SeatInput*>(data)->m_pointerSurface = nullptr;
        },
        [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
            auto* self = static_cast<SeatInput*>(data);
            self->PointerAt(self->m_pointerSurface, wl_fixed_to_double(x), wl_fixed_to_double(y));
        },
        [](void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t button, uint32_t state) {
            static_cast<SeatInput*>(data)->Button(serial, button, state == WL_POINTER_BUTTON_STATE_PRESSED);
        },
        [](void* data, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value) {
            auto* self = static_cast<SeatInput*>(data);
            // Only adds up the vertical motion; WheelFrame turns the sum into one event when the
            // frame ends. Horizontal scrolling is ignored.
            if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL) self->m_wheelValue += wl_fixed_to_double(value);
            // Before version 5 there are no frames: each event stands alone.
            if (self->m_seatVersion < 5) self->WheelFrame();
        },
        [](void* data, wl_pointer*) { static_cast<SeatInput*>(data)->WheelFrame(); },
        [](void*, wl_pointer*, uint32_t) {},            // axis_source
        [](void*, wl_pointer*, uint32_t, uint32_t) {},  // axis_stop
        [](void* data, wl_pointer*, uint32_t axis, int32_t discrete) {
            if (axis == WL_POINTER_AXIS_VERTICAL_SCROLL) static_cast<SeatInput*>(data)->m_wheelNotches += discrete;
        },
        [](void*, wl_pointer*, uint32_t, int32_t) {},  // axis_value120 (version 8)
    };
    const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    // Each announcement carries the full set, so it is compared with the devices held: a new one
    // is bound, a vanished one released, and a repeated announcement changes nothing.
    if (keyboard && !m_keyboard) {
        m_keyboard = wl_seat_get_keyboard(m_seat);
        wl_keyboard_add_listener(m_keyboard, &keyboardListener, this);
    } else if (!keyboard && m_keyboard) {
        m_seatVersion >= 3 ? wl_keyboard_release(m_keyboard) : wl_keyboard_destroy(m_keyboard);
        m_keyboard = nullptr;
        m_repeatKey = 0;
    }
    if (pointer && !m_pointerDevice) {
        m_pointerDevice = wl_seat_get_pointer(m_seat);
        wl_pointer_add_listener(m_pointerDevice, &pointerListener, this);
    } else if (!pointer && m_pointerDevice) {
        m_seatVersion >= 3 ? wl_pointer_release(m_pointerDevice) : wl_pointer_destroy(m_pointerDevice);
        m_pointerDevice = nullptr;
    }
}

// Owns the descriptor and closes it on every path, including when the format is not usable.
void SeatInput::Keymap(int fd, uint32_t size, uint32_t format) {
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || !m_keys || size == 0) {
        close(fd);
        return;
    }
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // A mapping outlives its descriptor, so closing here also covers a failed mmap.
    close(fd);
    if (map == MAP_FAILED) return;
    // The text is unmapped right after this call, so the pointer is good only while the call
    // lasts.
    m_keys->SetKeymap(static_cast<const char*>(map), size);
    munmap(map, size);
}

void SeatInput::Key(uint32_t key, bool pressed) {
    if (!m_keys || !m_keys->HasKeymap()) return;
    const bool known = key < 256;
    // The old state is read before it is overwritten. The range check keeps codes past the 256
    // slots from indexing outside the array.
    const bool wasDown = known && m_keysDown[key];
    if (known) m_keysDown[key] = pressed;
    // A key released that was pressed before our surface had the keyboard:
    // not ours.
    if (!pressed && !wasDown) return;
    const uint32_t keycode = key + XkbKeycodeOffset;
    PushKey(keycode, pressed, false);
    if (!pressed) {
        // Only the release of the repeating key stops the repeat; letting go of another held key
        // leaves it running.
        if (m_repeatKey == key + 1) m_repeatKey = 0;
        return;
    }
    if (m_repeatRate > 0 && m_keys->Repeats(keycode)) {
        // Stored plus one so that 0 can mean no key. A later press of a repeating key takes over
        // from the earlier one.
        m_repeatKey = key + 1;
        // A negative delay is raised to 0, since the cast to unsigned would otherwise put the
        // repeat in the far future. With the default delay of 600, a press at 10000 first repeats
        // at 10600.
        m_repeatAt = m_clock->Milliseconds() + static_cast<uint64_t>(std::max(0, m_repeatDelay));
    }
}

// A press can queue two events, the key and then its text, and either may be missing. A release
// queues at most the key.
void SeatInput::PushKey(uint32_t keycode, bool pressed, bool repeat) {
    InputEvent event;
    event.kind = pressed ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    event.vk = m_keys->VirtualKey(keycode);
    event.repeat = repeat;
    if (event.vk != 0) m_events.push_back(event);
    if (!pressed) return;
    // Runs for repeats too, so a held letter yields its text again each time.
    if (char ch = m_keys->Press(keycode); ch != 0) {
        InputEvent text;
        text.kind = InputEvent::Kind::Text;
        text.ch = ch;
        m_events.push_back(text);
    }
}

bool SeatInput::Next(InputEvent& event) {
    // A repeat that is due joins the back of the queue, behind input that came earlier.
    Repeat();
    if (m_events.empty()) return false;
    event = m_events.front();
    m_events.pop_front();
    return true;
}

std::optional<uint64_t> SeatInput::NextRepeat() const {
    if (m_repeatKey == 0) return std::nullopt;
    return m_repeatAt;
}

void SeatInput::Repeat() {
    if (m_repeatKey == 0 || !m_keys || !m_keys->HasKeymap() || m_repeatRate <= 0) return;
    const uint64_t now = m_clock->Milliseconds();
    if (now < m_repeatAt) return;
    // Undoes the plus one and adds the xkb offset: a stored 31 is Linux code 30, which is xkb code
    // 38.
    PushKey(m_repeatKey - 1 + XkbKeycodeOffset, true, true);
    // Counted from now and not from the missed time, so a late call gives one repeat and no burst.
    // A rate of 25 gives 40 ms; a rate above 1000 divides to 0 and is raised to 1.
    m_repeatAt = now + static_cast<uint64_t>(std::max(1, 1000 / m_repeatRate));
}

void SeatInput::PointerAt(wl_surface* surface, double x, double y) {
    POINT p;
    if (!surface || !m_screenPoint || !m_screenPoint(surface, x, y, p)) return;
    // Kept because button and wheel events carry no position of their own; Button and WheelFrame
    // read it from here.
    m_pointer = p;
    InputEvent event;
    event.kind = InputEvent::Kind::MouseMove;
    event.x = p.x;
    event.y = p.y;
    m_events.push_back(event);
}

void SeatInput::Button(uint32_t serial, uint32_t button, bool pressed) {
    if (!m_pointerSurface) return;
    InputEvent event;
    switch (button) {
    case BTN_LEFT: event.button = 0; break;
    case BTN_RIGHT: event.button = 1; break;
    case BTN_MIDDLE: event.button = 2; break;
    default: return;
    }
    // The hook is asked only about left presses, and a press it uses up never reaches the queue.
    if (pressed && event.button == 0 && m_pressHook && m_pressHook(m_pointerSurface, m_pointer, serial)) return;
    event.kind = pressed ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
    event.x = m_pointer.x;
    event.y = m_pointer.y;
    m_events.push_back(event);
}

void SeatInput::WheelFrame() {
    // The wheel's motion of this frame in notches; away from the user is
    // negative on Wayland and positive for the platform.
    int32_t notches = m_wheelNotches;
    // Discrete steps take precedence, as a wheel may report the same turn both ways and adding
    // them would count it twice.
    if (notches == 0 && m_wheelValue != 0) {
        // A value of 25 rounds to 3 notches; a value of 3 rounds to 0 and is raised to one notch,
        // so slight motion still scrolls.
        notches = static_cast<int32_t>(std::lround(m_wheelValue / WheelValuePerNotch));
        if (notches == 0) notches = m_wheelValue > 0 ? 1 : -1;
    }
    // Cleared before the early return, so motion that yields no event does not leak into the next
    // frame.
    m_wheelNotches = 0;
    m_wheelValue = 0;
    if (notches == 0 || !m_pointerSurface) return;
    InputEvent event;
    event.kind = InputEvent::Kind::Wheel;
    event.x = m_pointer.x;
    event.y = m_pointer.y;
    // Two notches towards the user arrive as 2 and leave as -240.
    event.wheel = static_cast<int16_t>(-notches * WheelNotch);
    m_events.push_back(event);
}

// With the pointer elsewhere only the wish is stored; the next enter applies it.
void SeatInput::ShowCursor(bool visible) {
    m_cursorVisible = visible;
    ApplyCursor();
}

void SeatInput::ApplyCursor() {
    if (!m_pointerDevice || !m_pointerSurface) return;
    if (!m_cursorVisible) {
        // A null surface hides the pointer's image.
        wl_pointer_set_cursor(m_pointerDevice, m_enterSerial, nullptr, 0, 0);
        return;
    }
    // The desktop's arrow from its cursor theme (XCURSOR_THEME), or the
    // library's own when the theme has none.
    if (!m_cursorTheme) {
        const char* size = std::getenv("XCURSOR_SIZE");
        // Text that is no number, zero or a negative size falls back to CursorSize.
        const int pixels = size && std::atoi(size) > 0 ? std::atoi(size) : CursorSize;
        m_cursorTheme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), pixels, m_shm);
    }
    wl_cursor* cursor = m_cursorTheme ? wl_cursor_theme_get_cursor(m_cursorTheme, "left_ptr") : nullptr;
    if (!cursor && m_cursorTheme) cursor = wl_cursor_theme_get_cursor(m_cursorTheme, "default");
    if (!cursor || cursor->image_count < 1) return;
    // Only the first image is shown, so an animated cursor stands still.
    wl_cursor_image* image = cursor->images[0];
    // The buffer belongs to the theme and must not be destroyed here; the theme stays loaded until
    // Close.
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer) return;
    if (!m_cursorSurface) m_cursorSurface = wl_compositor_create_surface(m_compositor);
    wl_pointer_set_cursor(m_pointerDevice, m_enterSerial, m_cursorSurface, static_cast<int32_t>(image->hotspot_x),
                          static_cast<int32_t>(image->hotspot_y));
    wl_surface_attach(m_cursorSurface, buffer, 0, 0);
    wl_surface_damage(m_cursorSurface, 0, 0, static_cast<int32_t>(image->width), static_cast<int32_t>(image->height));
    // The attached buffer and the damage are pending state and take effect only with this commit.
    wl_surface_commit(m_cursorSurface);
}

}  // namespace platform::wayland
