// What must end the program even while the module holds the only thread for
// seconds (the delay calibration, a long tick): a quit signal that the message
// loop does not reach in time, and a display connection that is gone. A small
// thread of its own watches both; it touches no platform state and only ever
// ends the process.
#pragma once

#include <atomic>
#include <csignal>
#include <string>
#include <thread>

namespace platform::desktop {

class Watchdog {
public:
    Watchdog() = default;
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() { Stop(); }

    // Starts watching. `connection` is the display's socket (-1: none to watch);
    // `lostMessage` is written to standard error, whole, when it is gone, and the
    // process then ends with exit code 1 at once. `quitFlag` is raised by the
    // signal handler with the signal's number; when it stays raised for
    // `graceMillis` the process ends by that signal.
    void Start(int connection, const std::string& lostMessage, volatile std::sig_atomic_t* quitFlag,
               int graceMillis);
    void Stop();

    // Ends the process at once as a lost connection does: the message, exit 1.
    // Safe to call from Xlib's I/O error handler.
    [[noreturn]] void ConnectionLost() const;

private:
    void Watch();

    int m_connection{-1};
    std::string m_lostMessage;
    volatile std::sig_atomic_t* m_quitFlag{nullptr};
    int m_graceMillis{1000};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace platform::desktop
