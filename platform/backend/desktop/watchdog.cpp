// The watchdog thread.
#include "backend/desktop/watchdog.h"

#include "platform/display.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

namespace platform::desktop {
namespace {

volatile std::sig_atomic_t quitSignal = 0;

void OnQuitSignal(int signal) { quitSignal = signal; }

// The watchdog that EndForLostConnection reaches.
std::atomic<const Watchdog*> currentWatchdog{nullptr};

constexpr int PollMillis = 100;

}  // namespace

void CatchQuitSignals() {
    quitSignal = 0;
    std::signal(SIGTERM, OnQuitSignal);
    std::signal(SIGINT, OnQuitSignal);
}

void ReleaseQuitSignals() {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

int QuitSignal() { return static_cast<int>(quitSignal); }

void Watchdog::Start(int connection, const std::string& lostMessage) {
    Stop();
    m_connection = connection;
    m_lostMessage = lostMessage;
    m_stop = false;
    currentWatchdog = this;
    m_thread = std::thread([this] { Watch(); });
}

void Watchdog::Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    const Watchdog* self = this;
    currentWatchdog.compare_exchange_strong(self, nullptr);
}

void Watchdog::EndForLostConnection() {
    if (const Watchdog* watchdog = currentWatchdog.load()) watchdog->ConnectionLost();
    _exit(1);
}

void Watchdog::ConnectionLost() const {
    // write and _exit only: the other thread may be anywhere, and the dead
    // connection must not be touched again by any clean-up. The instance lock
    // goes with the process.
    ssize_t ignored = write(STDERR_FILENO, m_lostMessage.data(), m_lostMessage.size());
    (void)ignored;
    _exit(1);
}

void Watchdog::Watch() {
    using Clock = std::chrono::steady_clock;
    bool quitSeen = false;
    Clock::time_point quitDeadline;
    while (!m_stop) {
        if (m_connection >= 0) {
            // Only a hang-up wakes the poll: events waiting to be read do not.
            pollfd watch{m_connection, POLLRDHUP, 0};
            int ready = poll(&watch, 1, PollMillis);
            if (ready > 0 && (watch.revents & (POLLHUP | POLLERR | POLLRDHUP | POLLNVAL)) != 0 && !m_stop)
                ConnectionLost();
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(PollMillis));
        }
        const int signal = QuitSignal();
        if (signal == 0) {
            quitSeen = false;
            continue;
        }
        if (!quitSeen) {
            quitSeen = true;
            quitDeadline = Clock::now() + std::chrono::milliseconds(QuitGraceMillis);
        } else if (Clock::now() >= quitDeadline && !m_stop) {
            // The message loop did not get to the signal in time: end as the
            // signal itself would have.
            std::signal(signal, SIG_DFL);
            kill(getpid(), signal);
        }
    }
}

}  // namespace platform::desktop

namespace platform {

int QuitSignalReceived() { return desktop::QuitSignal(); }

}  // namespace platform
