// Sampling the screen into the GIF, and ending the run when it is long enough.
#include "recording_backend.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/screen_pixels.h"

namespace record {

ShiftedClock::ShiftedClock(uint32_t startSeconds) : m_offset(startSeconds - m_system.CalendarSeconds()) {}

// The system's own calendar read, moved by a whole number of seconds: a poll
// costs what it costs in the saver, and seconds turn when the system's do.
uint32_t ShiftedClock::CalendarSeconds() { return m_system.CalendarSeconds() + m_offset; }

RecordingBackend::RecordingBackend(std::unique_ptr<platform::Backend> inner, const Options& options, GifWriter& gif,
                                   SceneTrace& trace)
    : ForwardingBackend(std::move(inner)),
      m_options(options),
      m_gif(gif),
      m_trace(trace),
      m_frameMillis(1000u / static_cast<unsigned>(options.fps)) {
    if (!options.virtualTime) {
        uint32_t start = options.clock ? *options.clock : platform::SystemClock().CalendarSeconds();
        m_clock = std::make_unique<ShiftedClock>(start);
    }
    m_startMillis = Now();
    m_nextFrame = m_startMillis;
    m_recordStartMillis = m_startMillis;
    m_recording = options.keepStart;
    m_progressOnTerminal = isatty(STDERR_FILENO) != 0;
}

// The start is black for the seconds of the saver's delay calibration; the
// recording begins with the first frame that shows anything else, or after
// MaxBlackStartMillis in any case.
bool RecordingBackend::Begins(const platform::ScreenPixels& shown, uint64_t now) {
    constexpr uint64_t MaxBlackStartMillis = 60000;
    if (now - m_startMillis >= MaxBlackStartMillis) return true;
    return platform::AnyPixelLit(shown, RECT{0, 0, shown.width, shown.height});
}

void RecordingBackend::Present(const platform::ScreenPixels& screen, const RECT& dirty) {
    m_screen = screen;
    ForwardingBackend::Present(screen, dirty);
}

void RecordingBackend::AfterDispatch() {
    ForwardingBackend::AfterDispatch();
    Observe();
}

void RecordingBackend::Capture(uint64_t upTo) {
    if (!m_error.empty()) return;
    std::vector<uint8_t> black;
    platform::ScreenPixels shown = m_screen;
    static const platform::PaletteColor blackPalette[256] = {};
    if (!shown.bits) {  // nothing drawn yet: the screen is black, in its own mode
        platform::ScreenSpec screen = Screen();
        const int bytes = screen.mode == platform::ColorMode::TrueColor ? 4 : 1;
        black.assign(static_cast<size_t>(screen.width) * screen.height * bytes, 0);
        shown.width = screen.width;
        shown.height = screen.height;
        shown.mode = screen.mode;
        shown.bits = black.data();
        shown.stride = screen.width * bytes;
        shown.palette = blackPalette;
    }
    if (!m_recording) {
        if (!Begins(shown, upTo)) {
            // Frames before the first animal are left out, in step with the frame rate.
            while (m_nextFrame <= upTo) m_nextFrame += m_frameMillis;
            return;
        }
        m_recording = true;
        m_recordStartMillis = m_nextFrame;
    }
    // Rows the screen may have changed in since the last frame: all for the
    // first, none for its repeats.
    Rows changed;
    // The GIF's delays are in hundredths of a second; the rounding of each frame
    // is carried into the next, so that the GIF keeps the platform's time.
    while (m_nextFrame <= upTo) {
        uint64_t frameStart = m_nextFrame - m_recordStartMillis;
        m_nextFrame += m_frameMillis;
        uint64_t frameEnd = m_nextFrame - m_recordStartMillis;
        int centis = static_cast<int>(frameEnd / 10 - frameStart / 10);
        if (!m_gif.AddFrame(shown, centis, m_error, changed)) return;
        changed = Rows{0, 0};
    }
}

void RecordingBackend::ShowProgress() {
    int percent;
    if (m_options.scenes) {
        percent = std::min(100, m_trace.ScenesCompleted() * 100 / *m_options.scenes);
    } else {
        percent = static_cast<int>(std::min<uint64_t>(100, Elapsed() / 10 / static_cast<uint64_t>(m_options.seconds)));
    }
    if (percent == m_lastProgress) return;
    const bool tty = m_progressOnTerminal;
    if (!tty && percent % 10 != 0 && percent != 100) return;
    m_lastProgress = percent;
    constexpr int barWidth = 30;
    int filled = percent * barWidth / 100;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(barWidth - filled), '.');
    if (m_options.scenes) {
        std::fprintf(stderr, "%srecording [%s] %3d%%  scene %d of %d%s", tty ? "\r" : "", bar.c_str(), percent,
                     std::min(m_trace.ScenesCompleted() + 1, *m_options.scenes), *m_options.scenes, tty ? "" : "\n");
    } else {
        std::fprintf(stderr, "%srecording [%s] %3d%%  %llu of %d s%s", tty ? "\r" : "", bar.c_str(), percent,
                     static_cast<unsigned long long>(Elapsed() / 1000), m_options.seconds, tty ? "" : "\n");
    }
    std::fflush(stderr);
}

void RecordingBackend::Observe() {
    uint64_t now = Now();
    m_trace.Observe(now - m_startMillis);
    Capture(now);
    if (m_options.scenes) {
        if (m_trace.ScenesCompleted() >= *m_options.scenes) m_done = true;
    } else if (Elapsed() >= static_cast<uint64_t>(m_options.seconds) * 1000u) {
        m_done = true;
    }
    if (!m_error.empty()) m_done = true;
    ShowProgress();
}

bool RecordingBackend::PollInput(platform::InputEvent& event) {
    Observe();
    if (m_done && !m_quitSent) {
        m_quitSent = true;
        event = platform::InputEvent{};
        event.kind = platform::InputEvent::Kind::Quit;
        return true;
    }
    return ForwardingBackend::PollInput(event);
}

bool RecordingBackend::WaitForInput(std::optional<uint64_t> deadline) {
    Observe();
    if (m_done) return true;
    if (m_options.virtualTime) return ForwardingBackend::WaitForInput(deadline);
    // Real time: the wrapped backend has nothing to deliver; sleep until the
    // deadline or the next frame, whichever comes first.
    uint64_t until = m_nextFrame;
    if (deadline) until = std::min(until, *deadline);
    uint64_t now = Now();
    if (until > now) std::this_thread::sleep_for(std::chrono::milliseconds(until - now));
    return true;
}

}  // namespace record
