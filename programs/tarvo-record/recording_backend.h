// A backend that wraps the headless one and records what the screen shows: it
// samples the screen at the GIF's frame rate of platform time, keeps the trace,
// and asks the platform to end when the recording is long enough. In real time
// it reads the system clock and really waits; in virtual time the wrapped
// backend's clock jumps over every wait.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gif_writer.h"
#include "options.h"
#include "platform/forwarding_backend.h"
#include "scene_trace.h"

namespace record {

// The system clock, with the calendar moved to start at a chosen second.
class ShiftedClock final : public platform::ClockSource {
public:
    explicit ShiftedClock(uint32_t startSeconds);
    uint32_t CalendarSeconds() override;
    uint64_t Milliseconds() override { return m_system.Milliseconds(); }
    uint64_t Nanoseconds() override { return m_system.Nanoseconds(); }
    void SleepUntil(uint64_t deadline) override { m_system.SleepUntil(deadline); }

private:
    platform::SystemClock m_system;
    uint32_t m_offset;  // wraps as the 32-bit calendar does
};

class RecordingBackend final : public platform::ForwardingBackend {
public:
    RecordingBackend(std::unique_ptr<platform::Backend> inner, const Options& options, GifWriter& gif,
                     SceneTrace& trace);

    platform::ClockSource& Clock() override { return m_clock ? *m_clock : Inner().Clock(); }
    bool PollInput(platform::InputEvent& event) override;
    bool WaitForInput(std::optional<uint64_t> deadline) override;
    void Present(const platform::ScreenPixels& screen, const RECT& dirty) override;
    void AfterDispatch() override;

    bool Failed() const { return !m_error.empty(); }
    const std::string& Error() const { return m_error; }
    // Platform time recorded so far, in milliseconds: from the first animal, or
    // from the start with --keep-start.
    uint64_t Elapsed() {
        uint64_t now = Now();
        return m_recording && now > m_recordStartMillis ? now - m_recordStartMillis : 0;
    }
    bool Done() const { return m_done; }

private:
    uint64_t Now() { return Clock().Milliseconds(); }
    void Observe();
    void Capture(uint64_t upTo);
    void ShowProgress();
    // Whether the recording begins with what the screen shows now.
    bool Begins(const platform::ScreenPixels& shown, uint64_t now);

    std::unique_ptr<ShiftedClock> m_clock;  // real time only
    Options m_options;
    GifWriter& m_gif;
    SceneTrace& m_trace;
    platform::ScreenPixels m_screen{};  // the framebuffer, as last presented
    uint64_t m_startMillis{0};          // the run's start (the trace's times)
    uint64_t m_recordStartMillis{0};    // the GIF's start
    bool m_recording{false};
    uint64_t m_nextFrame{0};  // platform time of the next GIF frame
    uint64_t m_frameMillis;
    bool m_done{false};
    bool m_quitSent{false};
    int m_lastProgress{-1};
    bool m_progressOnTerminal{false};
    std::string m_error;
};

}  // namespace record
