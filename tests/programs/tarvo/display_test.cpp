// tarvo /s on displays that cannot be reached: it ends at once, before the
// calibration, with exit code 1 and a message naming each display it tried.
// (The bound of 30 s only turns a hang into a failure; a sound run takes well
// under a second.)
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "platform/application.h"
#include "platform/instances.h"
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

// A backend named in TARVO_BACKEND is used alone: one that the build lacks, or
// that cannot serve the mode, ends the run with a message naming those that can.
TEST(TarvoDisplay, ChosenBackendThatCannotServeIsRefusedByName) {
    const std::string x = UnusedXDisplay();
    struct Case {
        std::string environment;
        const char* commandLine;
        std::string message;
    };
    const Case cases[] = {
        {"TARVO_BACKEND=no-such", "/s", "tarvo: no display: this build has no backend \"no-such\""},
        {"TARVO_BACKEND=headless", "/s", "tarvo: no display: the backend \"headless\" cannot show the saver"},
        {"TARVO_BACKEND=x11-window", "/c", "tarvo: no display: the backend \"x11-window\" cannot show dialogs"},
        {"TARVO_BACKEND=x11-window", "-window-id 0x123", "cannot draw in the window: cannot open the X display"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.environment + " " + row.commandLine);
        Outcome outcome = RunTarvo("DISPLAY=" + x + " " + row.environment, row.commandLine);
        EXPECT_EQ(outcome.code, 1);
        EXPECT_NE(outcome.errors.find(row.message), std::string::npos) << outcome.errors;
    }
}

// A saver of this user runs on one display (this test process holds its
// instance lock); tarvo /s on that display says so and ends with exit code 0,
// while on another display it goes on to open that display.
TEST(TarvoDisplay, OneSaverPerDisplay) {
    char pattern[] = "/tmp/tarvo-display-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string x = UnusedXDisplay();
    platform::Application application;
    application.name = "tarvo";
    application.runtimeFolder = folder + "/run";
    ASSERT_TRUE(platform::SetApplication(application));
    ASSERT_TRUE(platform::RegisterRunningInstance("TARVO", platform::XServerScope(x)).registered);

    // The same server, however it is spelled.
    for (const std::string& same : {x, x + ".0", "unix" + x, "unix" + x + ".0", "unix/" + x}) {
        SCOPED_TRACE(same);
        Outcome outcome = RunTarvo("DISPLAY=" + same, "/s", folder);
        EXPECT_EQ(outcome.code, 0);
        std::string named = same.substr(0, same.rfind('.') > same.rfind(':') ? same.rfind('.') : same.size());
        EXPECT_EQ(outcome.errors, "tarvo: Tarvolin is already running on display \"" + named + "\"\n");
    }
    const std::string other = ":" + std::to_string(std::stoi(x.substr(1)) + 1000);
    Outcome outcome = RunTarvo("DISPLAY=" + other, "/s", folder);
    EXPECT_EQ(outcome.code, 1);
    EXPECT_NE(outcome.errors.find("cannot open the X display \"" + other + "\""), std::string::npos) << outcome.errors;
    outcome = RunTarvo("", "/s", folder);
    EXPECT_EQ(outcome.code, 1);
    EXPECT_NE(outcome.errors.find("tarvo: no display"), std::string::npos) << outcome.errors;

    platform::UnregisterRunningInstance();
    std::system(("rm -rf '" + folder + "'").c_str());
}

// Without a usable $XDG_RUNTIME_DIR the saver still counts its instances (in a
// private folder under /tmp), so it goes on to open the display.
TEST(TarvoDisplay, MissingRuntimeFolderStillLocks) {
    const std::string x = UnusedXDisplay();
    for (const char* runtime : {"XDG_RUNTIME_DIR=/nonexistent/run", "-u XDG_RUNTIME_DIR"}) {
        SCOPED_TRACE(runtime);
        Outcome outcome = RunTarvo(std::string("env -u TARVO_RUNTIME_DIR ") + runtime + " DISPLAY=" + x, "/s");
        EXPECT_EQ(outcome.code, 1);
        EXPECT_EQ(outcome.errors.find("cannot tell whether a saver already runs"), std::string::npos) << outcome.errors;
        EXPECT_NE(outcome.errors.find("cannot open the X display \"" + x + "\""), std::string::npos) << outcome.errors;
    }
}

TEST(TarvoDisplay, UnsafeInstanceFolderRefusesTheSaver) {
    char pattern[] = "/tmp/tarvo-display-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    ASSERT_EQ(mkdir((folder + "/run").c_str(), 0777), 0);
    ASSERT_EQ(chmod((folder + "/run").c_str(), 0777), 0);
    Outcome outcome = RunTarvo("DISPLAY=" + UnusedXDisplay(), "/s", folder);
    EXPECT_EQ(outcome.code, 1);
    EXPECT_NE(outcome.errors.find("tarvo: cannot tell whether a saver already runs on display"), std::string::npos)
        << outcome.errors;
    EXPECT_NE(outcome.errors.find("open to others"), std::string::npos) << outcome.errors;
    std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
