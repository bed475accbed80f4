// The browser backend: the screen put into the canvas tile by tile, the
// browser's clock, waits that give the page back to the browser, and the
// canvas's input.
#include "backend/web/web_backend.h"

#include <dirent.h>
#include <emscripten.h>
#include <time.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "backend/desktop/enlarge.h"
#include "backend/desktop/screen_update.h"
#include "platform/profile.h"
#include "platform/windows1252.h"

// The page's side: the canvas, the queue of its input events, and the waits.
// Each wait resolves from a task of its own (a message on a channel, then a
// timer set from it), so that the browser's clamping of nested timers never
// stretches a short wait.
// clang-format off
EM_JS(int, web_open, (int hidePointer, int* size), {
    const canvas = Module.canvas;
    if (!canvas || !canvas.getContext) return 0;
    const ratio = window.devicePixelRatio || 1;
    const given = Module.screenSize;
    HEAP32[size >> 2] = given ? given[0] : Math.floor(window.innerWidth * ratio);
    HEAP32[(size >> 2) + 1] = given ? given[1] : Math.floor(window.innerHeight * ratio);
    canvas.style.cursor = hidePointer ? "none" : "default";
    // A later run in the same page (the program's main called again) keeps the
    // listeners of the first and starts with no input waiting.
    if (Module.platformWeb) {
        Module.platformWeb.queue = [];
        Module.platformWeb.wake = null;
        return 1;
    }
    const web = Module.platformWeb = { queue: [], wake: null };
    web.context = canvas.getContext("2d", { alpha: false });
    const channel = new MessageChannel();
    const pending = [];
    channel.port1.onmessage = () => { const job = pending.shift(); if (job) setTimeout(job.resolve, job.ms); };
    web.later = (ms, resolve) => { pending.push({ ms: ms, resolve: resolve }); channel.port2.postMessage(0); };
    const push = (event) => {
        if (canvas.style.display === "none") return;
        web.queue.push(event);
        if (web.wake) { const wake = web.wake; web.wake = null; wake(); }
    };
    const where = (e) => {
        const box = canvas.getBoundingClientRect();
        const x = Math.floor((e.clientX - box.left) * canvas.width / Math.max(1, box.width));
        const y = Math.floor((e.clientY - box.top) * canvas.height / Math.max(1, box.height));
        return [Math.max(0, Math.min(canvas.width - 1, x)), Math.max(0, Math.min(canvas.height - 1, y))];
    };
    // Kinds: 0 move, 1 button down, 2 button up, 3 key down, 4 key up, 5 text, 8 wheel.
    const buttonOf = (b) => (b === 2 ? 1 : b === 1 ? 2 : 0);
    canvas.addEventListener("pointermove", (e) => { const p = where(e); push([0, p[0], p[1], 0, 0, 0, 0, 0]); });
    canvas.addEventListener("pointerdown", (e) => {
        const p = where(e); canvas.focus(); push([0, p[0], p[1], 0, 0, 0, 0, 0]);
        push([1, p[0], p[1], buttonOf(e.button), 0, 0, 0, 0]); e.preventDefault();
    });
    canvas.addEventListener("pointerup", (e) => { const p = where(e); push([2, p[0], p[1], buttonOf(e.button), 0, 0, 0, 0]); });
    canvas.addEventListener("contextmenu", (e) => e.preventDefault());
    canvas.addEventListener("wheel", (e) => {
        const notches = e.deltaY < 0 ? 1 : e.deltaY > 0 ? -1 : 0;
        if (notches) push([8, 0, 0, 0, 0, 0, 0, notches * 120]);
        e.preventDefault();
    }, { passive: false });
    // The legacy key codes of the browser are the virtual-key codes of Windows,
    // but for a few punctuation keys that browsers number their own way.
    const keyOf = (e) => ({ 59: 186, 61: 187, 173: 189 })[e.keyCode] || e.keyCode;
    window.addEventListener("keydown", (e) => {
        if (e.target && e.target.tagName === "BUTTON" && (e.key === "Enter" || e.key === " ")) return;
        push([3, 0, 0, 0, keyOf(e), 0, e.repeat ? 1 : 0, 0]);
        if (e.key.length === 1 && !e.ctrlKey && !e.altKey && !e.metaKey)
            push([5, 0, 0, 0, 0, e.key.codePointAt(0), 0, 0]);
        e.preventDefault();
    });
    window.addEventListener("keyup", (e) => { push([4, 0, 0, 0, keyOf(e), 0, 0, 0]); e.preventDefault(); });
    canvas.tabIndex = 0;
    return 1;
});

// Sizes the canvas to the screen and each screen pixel to `scale` device pixels.
EM_JS(void, web_size, (int width, int height, int scale), {
    const canvas = Module.canvas;
    const web = Module.platformWeb;
    canvas.width = width;
    canvas.height = height;
    // Centred on whole device pixels, so that every screen pixel stays a square
    // of scale x scale device pixels.
    const fit = () => {
        const ratio = window.devicePixelRatio || 1;
        canvas.style.width = (width * scale / ratio) + "px";
        canvas.style.height = (height * scale / ratio) + "px";
        canvas.style.left = Math.max(0, Math.floor((window.innerWidth * ratio - width * scale) / 2)) / ratio + "px";
        canvas.style.top = Math.max(0, Math.floor((window.innerHeight * ratio - height * scale) / 2)) / ratio + "px";
    };
    fit();
    if (web.fit) window.removeEventListener("resize", web.fit);
    web.fit = fit;
    window.addEventListener("resize", fit);
    canvas.style.imageRendering = "pixelated";
    web.context.imageSmoothingEnabled = false;
    web.context.fillStyle = "#000";
    web.context.fillRect(0, 0, width, height);
});

EM_JS(void, web_put, (const uint8_t* rgba, int left, int top, int width, int height), {
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    Module.platformWeb.context.putImageData(new ImageData(bytes, width, height), left, top);
});

EM_JS(int, web_poll, (int32_t* out), {
    const web = Module.platformWeb;
    if (!web.queue.length) return 0;
    const event = web.queue.shift();
    for (let i = 0; i < 8; ++i) HEAP32[(out >> 2) + i] = event[i];
    return 1;
});

// Waits `ms` milliseconds (forever when negative), or less when input comes and
// `byInput` is set.
EM_ASYNC_JS(void, web_wait, (double ms, int byInput), {
    const web = Module.platformWeb;
    if (byInput && web.queue.length) return;
    await new Promise((resolve) => {
        let done = false;
        const end = () => { if (!done) { done = true; if (web.wake === end) web.wake = null; resolve(); } };
        if (byInput) web.wake = end;
        if (ms >= 0) web.later(ms, end);
    });
});

EM_JS(void, web_pointer, (int visible), { Module.canvas.style.cursor = visible ? "default" : "none"; });

EM_JS(void, web_store, (const char* key, const uint8_t* bytes, int length), {
    let text = "";
    for (let i = 0; i < length; ++i) text += String.fromCharCode(HEAPU8[bytes + i]);
    try { localStorage.setItem(UTF8ToString(key), text); } catch (e) { err("cannot keep " + UTF8ToString(key) + ": " + e); }
});

EM_JS(void, web_unstore, (const char* key), {
    try { localStorage.removeItem(UTF8ToString(key)); } catch (e) {}
});

// Writes every stored file of `folder` into the in-memory file system.
EM_JS(void, web_load_folder, (const char* folderText), {
    const folder = UTF8ToString(folderText);
    let storage;
    try { storage = localStorage; } catch (e) { return; }
    FS.mkdirTree(folder);
    for (let i = 0; i < storage.length; ++i) {
        const key = storage.key(i);
        if (!key.startsWith(folder + "/") || key.indexOf("/", folder.length + 1) >= 0) continue;
        const text = storage.getItem(key);
        const bytes = new Uint8Array(text.length);
        for (let j = 0; j < text.length; ++j) bytes[j] = text.charCodeAt(j) & 0xFF;
        FS.writeFile(key, bytes);
    }
});
// clang-format on

namespace platform {
namespace {

// One read of the calendar clock: a fixed number of reads of the browser's
// clock, like the desktop's fast-path reads, so that polls of the calendar
// cost about what they cost there.
constexpr int CalendarReads = 4;

// Canvas pixels are R, G, B, A bytes in memory order.
constexpr desktop::DeviceFormat CanvasFormat{4, 0, 8, 16, 0, 0, 0, 0xFF000000u};

class WebClock final : public ClockSource {
public:
    uint32_t CalendarSeconds() override {
        timespec ts{};
        for (int i = 0; i < CalendarReads; ++i) clock_gettime(CLOCK_REALTIME, &ts);
        return static_cast<uint32_t>(ts.tv_sec);
    }
    uint64_t Milliseconds() override { return static_cast<uint64_t>(emscripten_get_now()); }
    uint64_t Nanoseconds() override { return static_cast<uint64_t>(emscripten_get_now() * 1e6); }
    void SleepUntil(uint64_t deadline) override {
        const uint64_t now = Nanoseconds();
        if (deadline > now) web_wait(static_cast<double>(deadline - now) / 1e6, 0);
    }
};

// The files of the settings folder, as localStorage holds them.
class StoredFolder {
public:
    void Open(const std::string& folder) {
        m_folder = folder;
        web_load_folder(folder.c_str());
        Look(false);
    }
    // Stores each file that changed since the last look, and forgets the
    // entries of files that are gone.
    void Sync() { Look(true); }

private:
    void Look(bool store) {
        std::map<std::string, std::string> now;
        if (DIR* dir = opendir(m_folder.c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string path = m_folder + "/" + entry->d_name;
                struct stat info {};
                if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
                std::ifstream in(path, std::ios::binary);
                std::ostringstream bytes;
                bytes << in.rdbuf();
                now[path] = bytes.str();
            }
            closedir(dir);
        }
        if (store) {
            for (const auto& [path, bytes] : now) {
                auto shown = m_files.find(path);
                if (shown == m_files.end() || shown->second != bytes)
                    web_store(WebStorageKey(path).c_str(), reinterpret_cast<const uint8_t*>(bytes.data()),
                              static_cast<int>(bytes.size()));
            }
            for (const auto& [path, bytes] : m_files)
                if (!now.count(path)) web_unstore(WebStorageKey(path).c_str());
        }
        m_files = std::move(now);
    }

    std::string m_folder;
    std::map<std::string, std::string> m_files;
};

class WebBackend final : public Backend {
public:
    ~WebBackend() override { m_folder.Sync(); }
    bool Open(const WebOptions& options, std::string& error);

    ScreenSpec Screen() const override { return m_screen; }
    ClockSource& Clock() override { return m_clock; }
    bool PollInput(InputEvent& event) override;
    bool WaitForInput(std::optional<uint64_t> deadline) override;
    void Present(const ScreenPixels& screen, const RECT& dirty) override;
    void ShowCursor(bool visible) override { web_pointer(visible && m_options.mode != WebOptions::Mode::Saver); }
    POINT WarpCursor(POINT) override { return m_pointer; }

private:
    WebOptions m_options;
    WebClock m_clock;
    ScreenSpec m_screen;
    int m_scale{1};
    desktop::ScreenUpdate m_update;
    std::vector<uint8_t> m_pixels;  // one part's canvas pixels
    POINT m_pointer{};
    StoredFolder m_folder;
};

bool WebBackend::Open(const WebOptions& options, std::string& error) {
    m_options = options;
    int size[2]{};
    if (!web_open(options.mode == WebOptions::Mode::Saver, size)) {
        error = "the page has no canvas (Module.canvas) to show the screen in";
        return false;
    }
    m_scale = options.display.scale > 0 ? options.display.scale : ChooseDisplayScale(size[1]);
    const bool given = EM_ASM_INT({ return Module.screenSize ? 1 : 0; }) != 0;
    const int width = given ? size[0] : size[0] / m_scale;
    const int height = given ? size[1] : size[1] / m_scale;
    if (width < 1 || height < 1 || width > 4096 || height > 4096) {
        error = "the screen of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels is not one from 1 x 1 to 4096 x 4096";
        return false;
    }
    m_screen = ScreenSpec{static_cast<int16_t>(width), static_cast<int16_t>(height), options.display.mode};
    m_pointer = POINT{static_cast<int16_t>(width / 2), static_cast<int16_t>(height / 2)};
    web_size(width, height, m_scale);
    m_update.AssumeBlackWindow(true);
    m_folder.Open(SettingsFolder());
    return true;
}

bool WebBackend::PollInput(InputEvent& event) {
    int32_t raw[8]{};
    if (!web_poll(raw)) return false;
    using Kind = InputEvent::Kind;
    event = InputEvent{};
    event.x = static_cast<int16_t>(raw[1]);
    event.y = static_cast<int16_t>(raw[2]);
    event.button = static_cast<uint8_t>(raw[3]);
    event.vk = static_cast<uint16_t>(raw[4]);
    event.repeat = raw[6] != 0;
    event.wheel = static_cast<int16_t>(raw[7]);
    switch (raw[0]) {
    case 0: event.kind = Kind::MouseMove; break;
    case 1: event.kind = Kind::ButtonDown; break;
    case 2: event.kind = Kind::ButtonUp; break;
    case 3: event.kind = Kind::KeyDown; break;
    case 4: event.kind = Kind::KeyUp; break;
    case 5: {
        // A character that Windows-1252 lacks types nothing.
        const int ansi = Windows1252ByteOf(static_cast<uint32_t>(raw[5]));
        if (ansi <= 0) return PollInput(event);
        event.kind = Kind::Text;
        event.ch = static_cast<char>(ansi);
        break;
    }
    case 8: event.kind = Kind::Wheel; break;
    default: return PollInput(event);
    }
    if (event.kind == Kind::MouseMove || event.kind == Kind::ButtonDown || event.kind == Kind::ButtonUp)
        m_pointer = POINT{event.x, event.y};
    return true;
}

bool WebBackend::WaitForInput(std::optional<uint64_t> deadline) {
    // Between two waits the settings may have been written.
    m_folder.Sync();
    if (!deadline) {
        web_wait(-1, 1);
        return true;
    }
    // Against the browser's clock in fractions of a millisecond: a wait that
    // ended late by the part of a millisecond that the count drops would make
    // every period of a timer (due a period after it was delivered) longer.
    const double remaining = static_cast<double>(*deadline) - emscripten_get_now();
    if (remaining > 0) web_wait(remaining, 1);
    return true;
}

void WebBackend::Present(const ScreenPixels& screen, const RECT& dirty) {
    const std::vector<RECT> parts = m_update.Parts(screen, dirty, CanvasFormat);
    for (const RECT& part : parts) {
        desktop::DevicePixels target;
        target.left = part.left;
        target.top = part.top;
        target.width = part.right - part.left;
        target.height = part.bottom - part.top;
        if (target.width <= 0 || target.height <= 0) continue;
        target.pitch = target.width * 4;
        m_pixels.resize(static_cast<size_t>(target.pitch) * static_cast<size_t>(target.height));
        target.pixels = m_pixels.data();
        desktop::EnlargeArea(screen, part, 1, CanvasFormat, m_update.Palette(), target);
        web_put(m_pixels.data(), target.left, target.top, target.width, target.height);
    }
    m_update.Sent();
}

}  // namespace

std::string WebStorageKey(const std::string& path) { return path; }

std::unique_ptr<Backend> CreateWebBackend(const WebOptions& options, std::string& error) {
    auto backend = std::make_unique<WebBackend>();
    if (!backend->Open(options, error)) return nullptr;
    return backend;
}

}  // namespace platform
