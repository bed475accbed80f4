// What must end the program even while the module holds the only thread for
// seconds (the delay calibration, a long tick): a quit signal that the message
// loop does not reach in time, and a display connection that is gone. There is
// no thread for it: a quit signal arms a one-shot timer that ends the process
// by the signal itself unless the run ended first, and the connection is
// looked at wherever the thread waits or polls the clock (WatchedClock). The
// same places tend what must not wait for the thread either (a window that
// another client moved), through the watch's hook.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/clock.h"

namespace platform::desktop {

// SIGTERM and SIGINT end a program on a real desktop cleanly: the handler only
// records the signal, which the backend turns into a Quit event between two
// messages. When the module holds the thread for longer than QuitGraceMillis
// (the delay calibration, a long tick), the timer that the signal armed ends
// the process by the signal itself.
constexpr int QuitGraceMillis = 900;
// Forgets any signal caught before and installs the handlers.
void CatchQuitSignals();
// The default handlers again, and no timer.
void ReleaseQuitSignals();
// The quit signal caught, 0 for none. It stays recorded after the Quit, so that
// the timer still ends the process if the module does not end soon.
int QuitSignal();

class Watchdog {
public:
    Watchdog() = default;
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() { Stop(); }

    // Starts watching. `connection` is the display's socket (-1: none to watch);
    // `lostMessage` is written to standard error, whole, when it is gone, and the
    // process then ends with exit code 1 at once. `tend` (may be empty) is called
    // with `readable` true whenever a Check or a sleep finds the connection with
    // something to read: it reads what it must answer at once and leaves the
    // rest queued. It is called with `readable` false at the start of a sleep
    // and now and then in Check, for what the display library may already have
    // read off the socket (which a poll does not show): it then need not read.
    void Start(int connection, const std::string& lostMessage, std::function<void(bool readable)> tend = {});
    void Stop();

    // Ends the process as a lost connection does when the socket has hung up,
    // then tends. One poll without waiting: events waiting to be read do not end it.
    void Check() const;
    // Sleeps until the monotonic count `deadline` (nanoseconds), ending the
    // process at once when the connection goes meanwhile, and tending at the
    // start and whenever the connection has something to read.
    void SleepUntil(ClockSource& clock, uint64_t deadline) const;

    // What Xlib's I/O error handler calls: the watchdog started last and not
    // yet stopped ends the process as a lost connection does (without one, the
    // process ends with exit code 1 and no message).
    [[noreturn]] static void EndForLostConnection();

    // Ends the process at once as a lost connection does: the message, exit 1.
    // Safe to call from Xlib's I/O error handler.
    [[noreturn]] void ConnectionLost() const;

private:
    int m_connection{-1};
    std::string m_lostMessage;
    std::function<void(bool)> m_tend;
    mutable uint32_t m_checksUntended{0};
};

// The system clock, watched: every CheckEveryReads calendar reads (a few
// milliseconds of the calibration's polling, a poll costing about 1/10,000 of
// them) and during every sleep, the watchdog looks at the connection and tends.
class WatchedClock final : public ClockSource {
public:
    static constexpr uint32_t CheckEveryReads = 16384;
    explicit WatchedClock(const Watchdog& watchdog) : m_watchdog(watchdog) {}
    uint32_t CalendarSeconds() override;
    uint64_t Milliseconds() override { return m_system.Milliseconds(); }
    uint64_t Nanoseconds() override { return m_system.Nanoseconds(); }
    void SleepUntil(uint64_t deadline) override { m_watchdog.SleepUntil(m_system, deadline); }

private:
    const Watchdog& m_watchdog;
    SystemClock m_system;
    uint32_t m_reads{0};
};

}  // namespace platform::desktop
