// The SDL2 backend: starts SDL, opens the desktop window and hands the platform
// the desktop's input. The window and its presentation are in desktop_window,
// the translation of events and keys in sdl_events, of typed text in sdl_text.
// This folder is the only code of the project that includes SDL.
#include "backend/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "backend/desktop/quit_events.h"
#include "backend/desktop/watchdog.h"
#include "backend/sdl/desktop_window.h"
#include "backend/sdl/sdl_events.h"
#include "backend/sdl/sdl_library.h"
#include "backend/sdl/top_level_windows.h"
#include "backend/sdl/x11_desktop.h"
#include "platform/application.h"

namespace platform {
namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// One way to reach a display: SDL's video driver, and how a failure to reach it
// is told.
struct DisplayChoice {
    const char* driver;  // nullptr: SDL's own choice, from SDL_VIDEODRIVER
    std::string failure;
};

// The displays the environment names, in the order they are tried: X first,
// where the saver can hold the keyboard and pointer, then Wayland. A video
// driver that the user chose through SDL_VIDEODRIVER is used alone.
std::vector<DisplayChoice> DisplayChoices() {
    if (std::string chosen = Variable("SDL_VIDEODRIVER"); !chosen.empty())
        return {{nullptr, "SDL's video driver \"" + chosen + "\" cannot be started"}};
    std::vector<DisplayChoice> choices;
    if (std::string x = Variable("DISPLAY"); !x.empty())
        choices.push_back({"x11", "cannot open the X display \"" + x + "\""});
    if (std::string wayland = Variable("WAYLAND_DISPLAY"); !wayland.empty())
        choices.push_back({"wayland", "no Wayland compositor answers at \"" + wayland + "\""});
    return choices;
}

class SdlBackend final : public Backend {
public:
    SdlBackend() = default;
    ~SdlBackend() override { Close(); }

    bool Open(const SdlOptions& options, std::string& error);
    bool KeyboardRefused() const { return m_window.KeyboardRefused(); }

    ScreenSpec Screen() const override { return m_screen; }
    ClockSource& Clock() override { return m_clock; }
    bool PollInput(InputEvent& event) override;
    bool WaitForInput(std::optional<uint64_t> deadline) override;
    void Present(const ScreenPixels& screen, const RECT& dirty) override {
        if (m_separate)
            m_topLevels.Present(screen, dirty);
        else
            m_window.Present(screen, dirty);
    }
    bool ShowsTopLevelWindows() const override { return m_separate; }
    void TopLevelWindowsChanged(const std::vector<TopLevelWindow>& windows) override {
        if (m_separate) m_topLevels.Update(windows);
    }
    void ShowCursor(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
    POINT WarpCursor(POINT to) override;
    std::optional<std::string> ReadSelection(Selection which) override;
    void Beep() override { sdl::X11Bell(m_anchor ? m_anchor : m_window.Handle()); }

private:
    void Close();

    bool StartVideo(std::string& error);

    desktop::Watchdog m_watchdog;
    // Watched: a lost connection ends the process during the calibration too.
    desktop::WatchedClock m_clock{m_watchdog};
    ScreenSpec m_screen;
    sdl::DesktopWindow m_window;
    // The configuration mode: the top-level windows one by one, and a hidden
    // window that stands for the connection while none is shown.
    bool m_separate{false};
    sdl::TopLevelWindows m_topLevels;
    SDL_Window* m_anchor{nullptr};
    std::string m_displayName;
    bool m_sdlStarted{false};
    desktop::QuitEvents m_quit;
};

bool SdlBackend::StartVideo(std::string& error) {
    std::vector<DisplayChoice> choices = DisplayChoices();
    if (choices.empty()) {
        error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    for (const DisplayChoice& choice : choices) {
        if (choice.driver) SDL_SetHint(SDL_HINT_VIDEODRIVER, choice.driver);
        if (SDL_Init(SDL_INIT_VIDEO) == 0) {
            m_displayName = choice.driver && std::string(choice.driver) == "x11" ? Variable("DISPLAY")
                                                                                 : Variable("WAYLAND_DISPLAY");
            return true;
        }
        if (!error.empty()) error += "; ";
        error += choice.failure;
    }
    return false;
}

bool SdlBackend::Open(const SdlOptions& options, std::string& error) {
    // Our own signal handling: SDL would turn SIGINT and SIGTERM into SDL_QUIT,
    // which is the desktop's close request, and the saver ignores that.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "1");
    // Signals are caught from here on, so that one that comes while the display
    // is opened still ends the program.
    m_quit.Start();
    if (!StartVideo(error)) return false;
    m_sdlStarted = true;
    // On X the window's own surface, never a GL texture: on a desktop without a
    // GPU a GL renderer costs a third of a core and a hundred megabytes to copy
    // one picture per present. SDL's Wayland driver has no surface of its own
    // to offer, so there it keeps its choice.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::string(driver) == "x11")
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

    const std::string where =
        m_displayName.empty() ? std::string("the display") : "the display \"" + m_displayName + "\"";
    if (SDL_GetNumVideoDisplays() < 1) {
        error = where + " reports no screens";
        return false;
    }
    SDL_Rect desktop = sdl::DesktopBounds();
    int scale = options.display.scale > 0 ? options.display.scale : ChooseDisplayScale(desktop.h);
    m_screen.width = static_cast<int16_t>(std::min(desktop.w / scale, 32767));
    m_screen.height = static_cast<int16_t>(std::min(desktop.h / scale, 32767));
    m_screen.mode = options.display.mode;
    if (m_screen.width < 1 || m_screen.height < 1) {
        error = "the desktop of " + where + " is smaller than one enlarged pixel";
        return false;
    }
    std::string windowError;
    m_separate = options.separateWindows && !options.holdDesktop;
    SDL_Window* connection = nullptr;
    if (m_separate) {
        m_anchor = SDL_CreateWindow(options.title.c_str(), 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
        if (!m_anchor) {
            error = "cannot open a window on " + where + ": " + SDL_GetError();
            return false;
        }
        m_topLevels.Open(options.title, SDL_Point{desktop.x, desktop.y}, scale, m_screen);
        connection = m_anchor;
    } else {
        m_window.SetKeyboardFirst(options.keyboardFirstSeconds);
        if (!m_window.Open(options.title, desktop, scale, m_screen, options.holdDesktop, windowError)) {
            error = (m_window.KeyboardRefused() ? "cannot lock the screen of " : "cannot open a window on ") + where +
                    ": " + windowError;
            return false;
        }
        connection = m_window.Handle();
    }
    SDL_StartTextInput();

    std::string program = CurrentApplication().name.empty() ? "display" : CurrentApplication().name;
    std::string lost = program + ": lost the connection to " + where +
                       " (its window was closed by another program, or the server ended)\n";
    sdl::OnX11ConnectionLost(desktop::Watchdog::EndForLostConnection);
    m_watchdog.Start(sdl::X11ConnectionNumber(connection), lost);
    return true;
}

void SdlBackend::Close() {
    m_watchdog.Stop();
    m_window.Close();
    m_topLevels.Close();
    if (m_anchor) SDL_DestroyWindow(m_anchor);
    m_anchor = nullptr;
    if (m_sdlStarted) {
        SDL_ShowCursor(SDL_ENABLE);
        SDL_Quit();
        m_sdlStarted = false;
    }
    m_quit.Stop();
}

bool SdlBackend::PollInput(InputEvent& event) {
    if (m_quit.Take(event)) return true;
    m_window.KeepHold();
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl)) {
        if (sdl.type == SDL_SYSWMEVENT) {
            m_window.HandleSystemEvent(sdl.syswm.msg);
            continue;
        }
        event = InputEvent{};
        if (m_separate && (sdl.type == SDL_MOUSEMOTION || sdl.type == SDL_MOUSEBUTTONDOWN ||
                           sdl.type == SDL_MOUSEBUTTONUP || sdl.type == SDL_WINDOWEVENT)) {
            if (m_topLevels.Translate(sdl, event)) return true;
            continue;
        }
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
        if (m_quit.Pending() || SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            return true;
        uint64_t now = m_clock.Milliseconds();
        if (deadline && now >= *deadline) return true;
        uint64_t wait = sliceMillis;
        if (deadline) wait = std::min<uint64_t>(wait, *deadline - now);
        SDL_PumpEvents();
        if (SDL_WaitEventTimeout(nullptr, static_cast<int>(wait)) != 0) return true;
    }
}

// SDL reads the desktop's clipboard on X11 and on Wayland alike.
std::optional<std::string> SdlBackend::ReadSelection(Selection which) {
    char* text = which == Selection::Clipboard ? SDL_GetClipboardText() : sdl::PrimarySelectionText();
    if (!text) return std::nullopt;
    std::string out = text;
    SDL_free(text);
    return out;
}

POINT SdlBackend::WarpCursor(POINT to) {
    POINT clipped = m_separate ? m_topLevels.WarpPointer(to) : m_window.WarpPointer(to);
    // The warp produces a motion event of its own; drop it so that the platform
    // does not see the move it made itself as the user's.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    return clipped;
}

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(const SdlOptions& options, std::string& error, bool* keyboardRefused) {
    if (!sdl::LoadSdlLibrary(error)) return nullptr;
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->Open(options, error)) {
        if (keyboardRefused) *keyboardRefused = backend->KeyboardRefused();
        return nullptr;
    }
    return backend;
}

}  // namespace platform
