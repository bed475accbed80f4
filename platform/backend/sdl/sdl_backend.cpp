// The SDL2 backend: presents the platform's screen in one borderless, topmost
// window over the whole desktop and feeds the desktop's input into the platform.
// This is the only code of the project that includes SDL.
#include "platform/sdl_backend.h"

#include <SDL.h>

#include "backend/sdl/x11_desktop.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// SIGTERM and SIGINT end the program cleanly: the handler only raises a flag,
// which the backend turns into a Quit event between two messages.
volatile std::sig_atomic_t quitSignal = 0;

void OnQuitSignal(int) { quitSignal = 1; }

// Virtual-key codes of the platform for the keys SDL names.
uint16_t VirtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint16_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint16_t>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<uint16_t>(0x70 + (key - SDLK_F1));
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<uint16_t>(0x61 + (key - SDLK_KP_1));
    switch (key) {
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    case SDLK_RETURN: case SDLK_KP_ENTER: return 0x0D;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 0x10;
    case SDLK_LCTRL: case SDLK_RCTRL: return 0x11;
    case SDLK_LALT: case SDLK_RALT: return 0x12;
    case SDLK_PAUSE: return 0x13;
    case SDLK_CAPSLOCK: return 0x14;
    case SDLK_ESCAPE: return 0x1B;
    case SDLK_SPACE: return 0x20;
    case SDLK_PAGEUP: return 0x21;
    case SDLK_PAGEDOWN: return 0x22;
    case SDLK_END: return 0x23;
    case SDLK_HOME: return 0x24;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_PRINTSCREEN: return 0x2C;
    case SDLK_INSERT: return 0x2D;
    case SDLK_DELETE: return 0x2E;
    case SDLK_KP_0: return 0x60;
    case SDLK_KP_MULTIPLY: return 0x6A;
    case SDLK_KP_PLUS: return 0x6B;
    case SDLK_KP_MINUS: return 0x6D;
    case SDLK_KP_PERIOD: return 0x6E;
    case SDLK_KP_DIVIDE: return 0x6F;
    case SDLK_NUMLOCKCLEAR: return 0x90;
    case SDLK_SCROLLLOCK: return 0x91;
    case SDLK_SEMICOLON: return 0xBA;
    case SDLK_EQUALS: return 0xBB;
    case SDLK_COMMA: return 0xBC;
    case SDLK_MINUS: return 0xBD;
    case SDLK_PERIOD: return 0xBE;
    case SDLK_SLASH: return 0xBF;
    case SDLK_BACKQUOTE: return 0xC0;
    case SDLK_LEFTBRACKET: return 0xDB;
    case SDLK_BACKSLASH: return 0xDC;
    case SDLK_RIGHTBRACKET: return 0xDD;
    case SDLK_QUOTE: return 0xDE;
    default: return 0;  // a key the platform has no code for: still a key
    }
}

// One character of UTF-8 text as Windows-1252, 0 when it has no such character.
char AnsiOfUtf8(const char* text) {
    auto c = static_cast<unsigned char>(text[0]);
    if (c < 0x80) return static_cast<char>(c);
    uint32_t code = 0;
    if ((c & 0xE0) == 0xC0 && text[1]) {
        code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[1]) & 0x3Fu);
    } else if ((c & 0xF0) == 0xE0 && text[1] && text[2]) {
        code = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[1]) & 0x3Fu) << 6) |
               (static_cast<unsigned char>(text[2]) & 0x3Fu);
    } else {
        return 0;
    }
    if (code >= 0xA0 && code <= 0xFF) return static_cast<char>(code);
    // The characters that Windows-1252 places in 0x80 .. 0x9F.
    static constexpr uint16_t high[32] = {
        0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
        0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    for (int i = 0; i < 32; ++i) {
        if (high[i] != 0 && high[i] == code) return static_cast<char>(0x80 + i);
    }
    return 0;
}

// The whole desktop. SDL names each output of the display, but an X server whose
// screens are joined by Xinerama shows them as one output while its root window
// spans them all; the root's size is then the desktop.
SDL_Rect DesktopBounds(int displays) {
    SDL_Rect desktop{};
    SDL_GetDisplayBounds(0, &desktop);
    for (int i = 1; i < displays; ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) == 0) SDL_UnionRect(&desktop, &bounds, &desktop);
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    SDL_Rect root{};
    if (driver && std::strcmp(driver, "x11") == 0 && X11RootSize(root.w, root.h))
        SDL_UnionRect(&desktop, &root, &desktop);
    return desktop;
}

class SdlBackend final : public Backend {
public:
    SdlBackend() = default;
    ~SdlBackend() override { Close(); }

    bool Open(const SdlOptions& options, std::string& error);

    ScreenSpec Screen() const override { return m_screen; }
    ClockSource& Clock() override { return m_clock; }
    bool PollInput(InputEvent& event) override;
    bool WaitForInput(std::optional<uint64_t> deadline) override;
    void Present(const ScreenPixels& screen, const RECT& dirty) override;
    void ShowCursor(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
    POINT WarpCursor(POINT to) override;

private:
    void Close();
    bool Translate(const SDL_Event& sdl, InputEvent& event);
    POINT ScreenPoint(int windowX, int windowY) const;
    void ConvertRows(const ScreenPixels& screen, const SDL_Rect& area);

    SystemClock m_clock;
    ScreenSpec m_screen;
    int m_scale{1};
    SDL_Window* m_window{nullptr};
    SDL_Renderer* m_renderer{nullptr};
    SDL_Texture* m_texture{nullptr};
    std::vector<uint32_t> m_rgb;          // the whole screen as ARGB, rows of m_screen.width
    PaletteColor m_lastPalette[256]{};
    bool m_presentedOnce{false};
    bool m_sdlStarted{false};
};

bool SdlBackend::Open(const SdlOptions& options, std::string& error) {
    // Our own signal handling: SDL would turn SIGINT and SIGTERM into SDL_QUIT,
    // which is the desktop's close request, and the saver ignores that.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    m_sdlStarted = true;

    int displays = SDL_GetNumVideoDisplays();
    if (displays < 1) {
        error = "the display reports no screens";
        return false;
    }
    SDL_Rect desktop = DesktopBounds(displays);
    SDL_Rect first{};
    SDL_GetDisplayBounds(0, &first);

    m_scale = options.scale > 0 ? options.scale : ChooseSdlScale(desktop.h);
    m_screen.width = static_cast<int16_t>(std::min(desktop.w / m_scale, 32767));
    m_screen.height = static_cast<int16_t>(std::min(desktop.h / m_scale, 32767));
    m_screen.mode = options.mode;
    if (m_screen.width < 1 || m_screen.height < 1) {
        error = "the desktop is smaller than one enlarged pixel";
        return false;
    }

    Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR |
                   SDL_WINDOW_INPUT_GRABBED | SDL_WINDOW_SHOWN;
    // One output that is the whole desktop: full screen on it. Several: one
    // borderless window across all of them.
    if (SDL_RectEquals(&first, &desktop)) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_window = SDL_CreateWindow("Tarvolin", desktop.x, desktop.y, desktop.w, desktop.h, flags);
    if (!m_window) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowKeyboardGrab(m_window, SDL_TRUE);
    SDL_RaiseWindow(m_window);
    SDL_SetWindowInputFocus(m_window);

    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        error = SDL_GetError();
        return false;
    }
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  m_screen.width, m_screen.height);
    if (!m_texture) {
        error = SDL_GetError();
        return false;
    }
    m_rgb.assign(static_cast<size_t>(m_screen.width) * m_screen.height, 0xFF000000u);
    SDL_UpdateTexture(m_texture, nullptr, m_rgb.data(), m_screen.width * 4);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderPresent(m_renderer);
    SDL_StartTextInput();

    quitSignal = 0;
    std::signal(SIGTERM, OnQuitSignal);
    std::signal(SIGINT, OnQuitSignal);
    return true;
}

void SdlBackend::Close() {
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) {
        SDL_SetWindowKeyboardGrab(m_window, SDL_FALSE);
        SDL_DestroyWindow(m_window);
    }
    m_texture = nullptr;
    m_renderer = nullptr;
    m_window = nullptr;
    if (m_sdlStarted) {
        SDL_ShowCursor(SDL_ENABLE);
        SDL_Quit();
        m_sdlStarted = false;
    }
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

POINT SdlBackend::ScreenPoint(int windowX, int windowY) const {
    POINT p;
    p.x = static_cast<int16_t>(std::clamp(windowX / m_scale, 0, m_screen.width - 1));
    p.y = static_cast<int16_t>(std::clamp(windowY / m_scale, 0, m_screen.height - 1));
    return p;
}

bool SdlBackend::Translate(const SDL_Event& sdl, InputEvent& event) {
    switch (sdl.type) {
    case SDL_MOUSEMOTION: {
        POINT p = ScreenPoint(sdl.motion.x, sdl.motion.y);
        event.kind = InputEvent::Kind::MouseMove;
        event.x = p.x;
        event.y = p.y;
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        POINT p = ScreenPoint(sdl.button.x, sdl.button.y);
        event.kind = sdl.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        event.x = p.x;
        event.y = p.y;
        switch (sdl.button.button) {
        case SDL_BUTTON_LEFT: event.button = 0; break;
        case SDL_BUTTON_RIGHT: event.button = 1; break;
        case SDL_BUTTON_MIDDLE: event.button = 2; break;
        default: return false;
        }
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        event.kind = sdl.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        event.vk = VirtualKeyOf(sdl.key.keysym.sym);
        event.repeat = sdl.key.repeat != 0;
        return true;
    case SDL_TEXTINPUT:
        event.kind = InputEvent::Kind::Text;
        event.ch = AnsiOfUtf8(sdl.text.text);
        return event.ch != 0;
    case SDL_QUIT:
        event.kind = InputEvent::Kind::CloseRequest;
        return true;
    case SDL_WINDOWEVENT:
        if (sdl.window.event == SDL_WINDOWEVENT_CLOSE) {
            event.kind = InputEvent::Kind::CloseRequest;
            return true;
        }
        if (sdl.window.event == SDL_WINDOWEVENT_EXPOSED) m_presentedOnce = false;
        return false;
    default:
        return false;
    }
}

bool SdlBackend::PollInput(InputEvent& event) {
    if (quitSignal) {
        quitSignal = 0;
        event = InputEvent{};
        event.kind = InputEvent::Kind::Quit;
        return true;
    }
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl)) {
        event = InputEvent{};
        if (Translate(sdl, event)) return true;
    }
    return false;
}

bool SdlBackend::WaitForInput(std::optional<uint64_t> deadline) {
    // Waits in short slices so that a signal is seen promptly.
    constexpr uint64_t sliceMillis = 20;
    for (;;) {
        if (quitSignal || SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            return true;
        uint64_t now = m_clock.Milliseconds();
        if (deadline && now >= *deadline) return true;
        uint64_t wait = sliceMillis;
        if (deadline) wait = std::min<uint64_t>(wait, *deadline - now);
        SDL_PumpEvents();
        if (SDL_WaitEventTimeout(nullptr, static_cast<int>(wait)) != 0) return true;
    }
}

void SdlBackend::ConvertRows(const ScreenPixels& screen, const SDL_Rect& area) {
    for (int y = area.y; y < area.y + area.h; ++y) {
        const uint8_t* row = screen.bits + static_cast<ptrdiff_t>(y) * screen.stride;
        uint32_t* out = m_rgb.data() + static_cast<size_t>(y) * m_screen.width;
        for (int x = area.x; x < area.x + area.w; ++x) {
            uint32_t rgb;
            if (screen.mode == ColorMode::TrueColor) {
                std::memcpy(&rgb, row + x * 4, 4);
            } else {
                const PaletteColor& c = screen.palette[row[x]];
                rgb = (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
            }
            out[x] = 0xFF000000u | (rgb & 0x00FFFFFFu);
        }
    }
}

void SdlBackend::Present(const ScreenPixels& screen, const RECT& dirty) {
    if (!screen.bits || screen.width != m_screen.width || screen.height != m_screen.height) return;
    SDL_Rect area{dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top};
    // A change of the system palette recolours every pixel on a palette screen.
    if (screen.mode != ColorMode::TrueColor && screen.palette &&
        std::memcmp(screen.palette, m_lastPalette, sizeof m_lastPalette) != 0) {
        std::memcpy(m_lastPalette, screen.palette, sizeof m_lastPalette);
        area = SDL_Rect{0, 0, m_screen.width, m_screen.height};
    }
    SDL_Rect whole{0, 0, m_screen.width, m_screen.height};
    if (!m_presentedOnce) area = whole;
    if (!SDL_IntersectRect(&area, &whole, &area)) return;
    ConvertRows(screen, area);
    SDL_UpdateTexture(m_texture, &area, m_rgb.data() + static_cast<size_t>(area.y) * m_screen.width + area.x,
                      m_screen.width * 4);
    SDL_Rect target{0, 0, m_screen.width * m_scale, m_screen.height * m_scale};
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
    SDL_RenderPresent(m_renderer);
    m_presentedOnce = true;
}

POINT SdlBackend::WarpCursor(POINT to) {
    POINT clipped;
    clipped.x = static_cast<int16_t>(std::clamp<int>(to.x, 0, m_screen.width - 1));
    clipped.y = static_cast<int16_t>(std::clamp<int>(to.y, 0, m_screen.height - 1));
    SDL_WarpMouseInWindow(m_window, clipped.x * m_scale + m_scale / 2, clipped.y * m_scale + m_scale / 2);
    // The warp produces a motion event of its own; drop it so that the platform
    // does not see the move it made itself as the user's.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    return clipped;
}

}  // namespace

int ChooseSdlScale(int desktopHeight) {
    int best = 1;
    int bestDistance = -1;
    for (int scale = 1; scale <= 16; ++scale) {
        int height = desktopHeight / scale;
        int distance = height < 480 ? 480 - height : (height > 800 ? height - 800 : 0);
        if (bestDistance < 0 || distance < bestDistance) {
            best = scale;
            bestDistance = distance;
        }
    }
    return best;
}

bool SdlOptionsFromEnvironment(SdlOptions& options, std::string& error) {
    if (const char* scale = std::getenv("TARVO_SCALE"); scale && *scale) {
        char* end = nullptr;
        long value = std::strtol(scale, &end, 10);
        if (*end != '\0' || value < 1 || value > 16) {
            error = std::string("TARVO_SCALE must be a whole number from 1 to 16, not \"") + scale + "\"";
            return false;
        }
        options.scale = static_cast<int>(value);
    }
    if (const char* colors = std::getenv("TARVO_COLORS"); colors && *colors) {
        std::string value = colors;
        if (value == "16") options.mode = ColorMode::Colors16;
        else if (value == "256") options.mode = ColorMode::Colors256;
        else if (value == "true" || value == "truecolor" || value == "24" || value == "32")
            options.mode = ColorMode::TrueColor;
        else {
            error = "TARVO_COLORS must be 16, 256 or true, not \"" + value + "\"";
            return false;
        }
    }
    return true;
}

std::unique_ptr<Backend> CreateSdlBackend(const SdlOptions& options, std::string& error) {
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->Open(options, error)) return nullptr;
    return backend;
}

}  // namespace platform
