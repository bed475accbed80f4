// The SDL2 backend: starts SDL, opens the desktop window and hands the platform
// the desktop's input. The window and its presentation are in desktop_window,
// the translation of events and keys in sdl_events, of typed text in sdl_text.
// This folder is the only code of the project that includes SDL.
#include "platform/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>

#include "backend/sdl/desktop_window.h"
#include "backend/sdl/sdl_events.h"

namespace platform {
namespace {

// SIGTERM and SIGINT end the program cleanly: the handler only raises a flag,
// which the backend turns into a Quit event between two messages.
volatile std::sig_atomic_t quitSignal = 0;

void OnQuitSignal(int) { quitSignal = 1; }

class SdlBackend final : public Backend {
public:
    SdlBackend() = default;
    ~SdlBackend() override { Close(); }

    bool Open(const SdlOptions& options, std::string& error);

    ScreenSpec Screen() const override { return m_screen; }
    ClockSource& Clock() override { return m_clock; }
    bool PollInput(InputEvent& event) override;
    bool WaitForInput(std::optional<uint64_t> deadline) override;
    void Present(const ScreenPixels& screen, const RECT& dirty) override { m_window.Present(screen, dirty); }
    void ShowCursor(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
    POINT WarpCursor(POINT to) override;

private:
    void Close();

    SystemClock m_clock;
    ScreenSpec m_screen;
    sdl::DesktopWindow m_window;
    bool m_sdlStarted{false};
};

bool SdlBackend::Open(const SdlOptions& options, std::string& error) {
    // Our own signal handling: SDL would turn SIGINT and SIGTERM into SDL_QUIT,
    // which is the desktop's close request, and the saver ignores that.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's own surface, never a GL texture: on a desktop without a GPU
    // a GL renderer costs a third of a core and a hundred megabytes to copy one
    // picture per present.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    m_sdlStarted = true;

    if (SDL_GetNumVideoDisplays() < 1) {
        error = "the display reports no screens";
        return false;
    }
    SDL_Rect desktop = sdl::DesktopBounds();
    int scale = options.display.scale > 0 ? options.display.scale : ChooseDisplayScale(desktop.h);
    m_screen.width = static_cast<int16_t>(std::min(desktop.w / scale, 32767));
    m_screen.height = static_cast<int16_t>(std::min(desktop.h / scale, 32767));
    m_screen.mode = options.display.mode;
    if (m_screen.width < 1 || m_screen.height < 1) {
        error = "the desktop is smaller than one enlarged pixel";
        return false;
    }
    if (!m_window.Open(options.title, desktop, scale, m_screen, error)) return false;
    SDL_StartTextInput();

    quitSignal = 0;
    std::signal(SIGTERM, OnQuitSignal);
    std::signal(SIGINT, OnQuitSignal);
    return true;
}

void SdlBackend::Close() {
    m_window.Close();
    if (m_sdlStarted) {
        SDL_ShowCursor(SDL_ENABLE);
        SDL_Quit();
        m_sdlStarted = false;
    }
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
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
        switch (sdl::TranslateEvent(sdl, m_window, event)) {
        case sdl::EventMeaning::Input: return true;
        case sdl::EventMeaning::Exposed: m_window.Exposed(); break;
        case sdl::EventMeaning::Ignored: break;
        }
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

POINT SdlBackend::WarpCursor(POINT to) {
    POINT clipped = m_window.WarpPointer(to);
    // The warp produces a motion event of its own; drop it so that the platform
    // does not see the move it made itself as the user's.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    return clipped;
}

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(const SdlOptions& options, std::string& error) {
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->Open(options, error)) return nullptr;
    return backend;
}

}  // namespace platform
