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

// SIGTERM and SIGINT end a program on a real desktop cleanly: the handler only
// records the signal, which the backend turns into a Quit event between two
// messages. When the module holds the thread for longer than QuitGraceMillis
// (the delay calibration, a long tick), the watchdog ends the process by the
// signal itself.
constexpr int QuitGraceMillis = 900;
// Forgets any signal caught before and installs the handler.
void CatchQuitSignals();
// The default handlers again.
void ReleaseQuitSignals();
// The quit signal caught, 0 for none. It stays recorded after the Quit, so that
// the watchdog still ends the process if the module does not end soon.
int QuitSignal();

class Watchdog {
public:
    Watchdog() = default;
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() { Stop(); }

    // Starts watching. `connection` is the display's socket (-1: none to watch);
    // `lostMessage` is written to standard error, whole, when it is gone, and the
    // process then ends with exit code 1 at once. A quit signal (QuitSignal)
    // that stays caught for QuitGraceMillis ends the process by that signal.
    void Start(int connection, const std::string& lostMessage);
    void Stop();

    // What Xlib's I/O error handler calls: the watchdog started last and not
    // yet stopped ends the process as a lost connection does (without one, the
    // process ends with exit code 1 and no message).
    [[noreturn]] static void EndForLostConnection();

    // Ends the process at once as a lost connection does: the message, exit 1.
    // Safe to call from Xlib's I/O error handler.
    [[noreturn]] void ConnectionLost() const;

private:
    void Watch();

    int m_connection{-1};
    std::string m_lostMessage;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace platform::desktop
