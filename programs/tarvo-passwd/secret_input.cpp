// Password input without echo.
#include "secret_input.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace passwd {
namespace {

struct TerminalState {
    bool echoOff{false};
    bool handlersInstalled{false};
    termios saved{};
    struct sigaction previous[4]{};
};
TerminalState terminalState;

constexpr int restoredSignals[4] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void RestoreTerminal() {
    if (terminalState.echoOff) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &terminalState.saved);
        terminalState.echoOff = false;
    }
}

// Puts the echo back, then lets the signal do what it would have done.
void OnSignal(int signal) {
    RestoreTerminal();
    const char newline = '\n';
    (void)!write(STDERR_FILENO, &newline, 1);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

bool EchoOff() {
    if (tcgetattr(STDIN_FILENO, &terminalState.saved) != 0) return false;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int k = 0; k < 4; ++k) sigaction(restoredSignals[k], &action, &terminalState.previous[k]);
    terminalState.handlersInstalled = true;
    termios quiet = terminalState.saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    quiet.c_lflag |= ECHONL;  // the Enter key still moves to the next line
    terminalState.echoOff = true;
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) != 0) {
        terminalState.echoOff = false;
        return false;
    }
    return true;
}

void EchoOn() {
    RestoreTerminal();
    if (!terminalState.handlersInstalled) return;
    for (int k = 0; k < 4; ++k) sigaction(restoredSignals[k], &terminalState.previous[k], nullptr);
    terminalState.handlersInstalled = false;
}

// One byte at a time, so that nothing past the line is taken from a pipe; the
// reading stops at the first character past MaxLineCharacters, so that an
// endless line is refused at once instead of read to its end.
ReadResult ReadLine(char* line, size_t& length) {
    length = 0;
    bool any = false;
    size_t characters = 0;
    for (;;) {
        char c;
        const ssize_t got = read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return ReadResult::Failed;
        if (got == 0) break;
        any = true;
        if (c == '\n') break;
        // A UTF-8 continuation byte is part of the character before it, and
        // the carriage return of a CR LF ending is no character of the line.
        const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != '\r';
        if ((starts && ++characters > MaxLineCharacters) || length + 1 >= LineCapacity) {
            c = 0;
            Wipe(line, LineCapacity);
            length = 0;
            return ReadResult::TooLong;
        }
        line[length++] = c;
        c = 0;
    }
    if (length > 0 && line[length - 1] == '\r') --length;
    line[length] = '\0';
    return any ? ReadResult::Line : ReadResult::NoInput;
}

}  // namespace

bool InputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

ReadResult ReadSecretLine(const char* prompt, char* line, size_t& length) {
    if (!InputIsTerminal()) return ReadLine(line, length);
    // The echo goes off before the prompt shows, so nothing typed after the
    // prompt can be echoed.
    if (!EchoOff()) {
        EchoOn();
        return ReadResult::Failed;
    }
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    const ReadResult result = ReadLine(line, length);
    EchoOn();
    return result;
}

void Wipe(void* buffer, size_t size) {
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(buffer);
    for (size_t i = 0; i < size; ++i) bytes[i] = 0;
}

}  // namespace passwd
