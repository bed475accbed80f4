// The quit timer and the connection watch.
#include "backend/desktop/watchdog.h"

#include "platform/display.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <sys/time.h>
#include <utility>

namespace platform::desktop {
namespace {

volatile std::sig_atomic_t quitSignal = 0;

// The first quit signal arms the timer; the run has QuitGraceMillis to end.
void OnQuitSignal(int signal) {
    if (quitSignal == 0) {
        itimerval once{};
        once.it_value.tv_usec = QuitGraceMillis * 1000;
        setitimer(ITIMER_REAL, &once, nullptr);
    }
    quitSignal = signal;
}

// The message loop did not get to the signal in time: end as the signal itself
// would have.
void OnQuitTimer(int) {
    const int signal = static_cast<int>(quitSignal);
    if (signal == 0) return;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

void Handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Calls that a signal interrupts go on (reads and writes of the display's
    // socket among them); the waits here check their deadline again.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

// The watchdog that EndForLostConnection reaches.
const Watchdog* currentWatchdog{nullptr};

constexpr short HangUp = POLLHUP | POLLERR | POLLRDHUP | POLLNVAL;
// A tend reads the socket through the display library (a few reads that find
// nothing when nothing came): at most every 64th check (a tenth of a second
// of the calibration's polling) when the socket has nothing to read.
constexpr uint32_t TendEveryChecks = 64;

}  // namespace

void CatchQuitSignals() {
    quitSignal = 0;
    Handle(SIGALRM, OnQuitTimer);
    Handle(SIGTERM, OnQuitSignal);
    Handle(SIGINT, OnQuitSignal);
}

void ReleaseQuitSignals() {
    Handle(SIGTERM, SIG_DFL);
    Handle(SIGINT, SIG_DFL);
    itimerval none{};
    setitimer(ITIMER_REAL, &none, nullptr);
    Handle(SIGALRM, SIG_DFL);
}

int QuitSignal() { return static_cast<int>(quitSignal); }

void Watchdog::Start(int connection, const std::string& lostMessage, std::function<void(bool)> tend) {
    m_connection = connection;
    m_lostMessage = lostMessage;
    m_tend = std::move(tend);
    m_checksUntended = TendEveryChecks;  // the first check tends
    currentWatchdog = this;
}

void Watchdog::Stop() {
    m_connection = -1;
    m_tend = nullptr;
    if (currentWatchdog == this) currentWatchdog = nullptr;
}

void Watchdog::Check() const {
    if (m_connection < 0) return;
    // Only a hang-up counts: events waiting to be read do not, but they are
    // tended.
    pollfd watch{m_connection, static_cast<short>(m_tend ? POLLIN | POLLRDHUP : POLLRDHUP), 0};
    const bool ready = poll(&watch, 1, 0) > 0;
    if (ready && (watch.revents & HangUp) != 0) ConnectionLost();
    if (!m_tend) return;
    // What the wait for an earlier reply read off the socket shows no POLLIN:
    // looked at every TendEveryChecks checks as well.
    const bool readable = ready && (watch.revents & POLLIN) != 0;
    if (readable || ++m_checksUntended >= TendEveryChecks) {
        m_checksUntended = 0;
        m_tend(readable);
    }
}

void Watchdog::SleepUntil(ClockSource& clock, uint64_t deadline) const {
    if (m_connection < 0) {
        clock.SleepUntil(deadline);
        return;
    }
    // What came before the sleep may already be read from the socket; what
    // is still in it, the poll below shows at once.
    if (m_tend) m_tend(false);
    short events = m_tend ? POLLIN | POLLRDHUP : POLLRDHUP;
    // Bounds the wakes of one sleep, should the hook leave the socket readable.
    int tendsLeft = 256;
    for (;;) {
        const uint64_t now = clock.Nanoseconds();
        if (now >= deadline) return;
        const uint64_t left = deadline - now;
        timespec wait{};
        wait.tv_sec = static_cast<time_t>(left / 1'000'000'000u);
        wait.tv_nsec = static_cast<long>(left % 1'000'000'000u);
        pollfd watch{m_connection, events, 0};
        // A signal cuts the wait short: the loop measures what is left.
        if (ppoll(&watch, 1, &wait, nullptr) <= 0) continue;
        if ((watch.revents & HangUp) != 0) ConnectionLost();
        // The hook reads the socket empty (keeping what it does not answer),
        // so the next wait sleeps again.
        if ((watch.revents & POLLIN) == 0) continue;
        m_tend(true);
        if (--tendsLeft == 0) events = POLLRDHUP;
    }
}

void Watchdog::EndForLostConnection() {
    if (const Watchdog* watchdog = currentWatchdog) watchdog->ConnectionLost();
    _exit(1);
}

void Watchdog::ConnectionLost() const {
    // write and _exit only: this may run inside Xlib's I/O error handler, and
    // the dead connection must not be touched again by any clean-up. The
    // instance lock goes with the process.
    ssize_t ignored = write(STDERR_FILENO, m_lostMessage.data(), m_lostMessage.size());
    (void)ignored;
    _exit(1);
}

uint32_t WatchedClock::CalendarSeconds() {
    if (++m_reads % CheckEveryReads == 0) m_watchdog.Check();
    return m_system.CalendarSeconds();
}

}  // namespace platform::desktop

namespace platform {

int QuitSignalReceived() { return desktop::QuitSignal(); }

}  // namespace platform
