// tarvo /s on displays that cannot be reached: it ends at once, before the
// calibration, with exit code 1 and a message naming each display it tried.
// (The bound of 30 s only turns a hang into a failure; a sound run takes well
// under a second.)
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "run_tarvo.h"

namespace {

using tarvo_test::Outcome;
using tarvo_test::RunTarvo;

// An X display number that no server holds on this machine.
std::string UnusedXDisplay() {
    for (int n = 190;; ++n) {
        struct stat st {};
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (stat(socket.c_str(), &st) != 0 && stat(lock.c_str(), &st) != 0) return ":" + std::to_string(n);
    }
}

TEST(TarvoDisplay, UnreachableDisplaysEndAtOnceNamingTheDisplay) {
    const std::string x = UnusedXDisplay();
    struct Case {
        std::string environment;
        std::string message;
    };
    const Case cases[] = {
        {"DISPLAY=" + x, "tarvo: no display: cannot open the X display \"" + x + "\""},
        {"WAYLAND_DISPLAY=no-such-compositor", "no Wayland compositor answers at \"no-such-compositor\""},
        {"DISPLAY=" + x + " WAYLAND_DISPLAY=no-such-compositor",
         "cannot open the X display \"" + x + "\"; no Wayland compositor answers at \"no-such-compositor\""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.environment);
        Outcome outcome = RunTarvo(row.environment, "/s");
        EXPECT_EQ(outcome.code, 1);
        EXPECT_NE(outcome.errors.find(row.message), std::string::npos) << outcome.errors;
        EXPECT_NE(outcome.errors.find("tarvo-record"), std::string::npos) << "the recorder is suggested";
    }
}

}  // namespace
