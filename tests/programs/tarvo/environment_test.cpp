// tarvo's display settings from the environment: a value that makes no sense
// stops the program before anything opens, with a message naming the variable.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "run_tarvo.h"

namespace {

using tarvo_test::Outcome;
using tarvo_test::RunTarvo;

// Starts tarvo in saver mode with chosen variables or a prepared settings folder, and judges it by
// exit code and error text. Code 2 means that a setting was refused; code 1 means that the
// settings were accepted but the saver could not start, either for want of a display or because of
// its settings file. As code 1 has two causes, the tests also look at the message, and check that
// "no display" is absent where the run must end earlier.
TEST(TarvoEnvironment, BadDisplaySettingsAreRefusedByName) {
    struct Case {
        const char* environment;
        const char* message;
    };
    // 0 and 17 lie just outside the range, and "2x" shows that a leading digit is not enough.
    // TARVO_HOME= shows that a variable set to nothing is refused, not treated as unset.
    const Case cases[] = {
        {"TARVO_SCALE=0", "TARVO_SCALE must be a whole number from 1 to 16, not \"0\""},
        {"TARVO_SCALE=17", "TARVO_SCALE must be a whole number from 1 to 16, not \"17\""},
        {"TARVO_SCALE=2x", "TARVO_SCALE must be a whole number from 1 to 16, not \"2x\""},
        {"TARVO_COLORS=8", "TARVO_COLORS must be 16, 256 or true, not \"8\""},
        {"TARVO_PRIORITY=low", "TARVO_PRIORITY must be idle or normal, not \"low\""},
        {"TARVO_HOME=", "TARVO_HOME must name a folder by its absolute path, not \"\""},
        {"TARVO_HOME=settings", "TARVO_HOME must name a folder by its absolute path, not \"settings\""},
        {"TARVO_RUNTIME_DIR=./run", "TARVO_RUNTIME_DIR must name a folder by its absolute path, not \"./run\""},
        {"TARVO_PACING=fast", "TARVO_PACING must be gentle or busy, not \"fast\""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.environment);
        Outcome outcome = RunTarvo(row.environment, "/s");
        EXPECT_EQ(outcome.code, 2);
        EXPECT_NE(outcome.errors.find(row.message), std::string::npos) << outcome.errors;
        EXPECT_EQ(outcome.errors.find("no display"), std::string::npos) << "the setting is reported first";
    }
}

TEST(TarvoEnvironment, SoundSettingsGoOnToTheDisplay) {
    // Reaching the display error, with code 1 rather than 2, is the proof that all four values
    // were accepted.
    Outcome outcome = RunTarvo("TARVO_SCALE=3 TARVO_COLORS=true TARVO_PRIORITY=normal TARVO_PACING=busy", "/s");
    EXPECT_EQ(outcome.code, 1);
    EXPECT_NE(outcome.errors.find("tarvo: no display"), std::string::npos) << outcome.errors;
}

// A settings file that exists but cannot be read whole may hold
// "PWProtected=1": saver mode does not guess, it refuses to start.
TEST(TarvoEnvironment, UnreadableSettingsFileKeepsTheSaverFromStarting) {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/tarvo-unreadable-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string ini = folder + "/control.ini";
    struct Case {
        const char* name;
        std::string make;
        const char* reason;
    };
    // 4 MiB is 4 * 1024 * 1024 = 4194304 bytes, so the second file is one byte over the limit.
    const Case cases[] = {
        {"a folder", "mkdir '" + ini + "'", "(a folder, not a file)"},
        {"over 4 MiB", "head -c 4194305 /dev/zero >'" + ini + "'", "(larger than 4 MiB)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same path, so what the previous one left, a folder here, must go
        // before the next is made. The && makes a failed removal fail the assertion too.
        ASSERT_EQ(std::system(("rm -rf '" + ini + "' && " + c.make).c_str()), 0);
        Outcome outcome = RunTarvo("", "/s", folder);
        EXPECT_EQ(outcome.code, 1);
        EXPECT_NE(outcome.errors.find("tarvo: Tarvolin cannot read its settings file " + ini + " " + c.reason +
                                      ", so it cannot tell whether a password protects the screen: the saver "
                                      "does not start"),
                  std::string::npos)
            << outcome.errors;
        EXPECT_EQ(outcome.errors.find("no display"), std::string::npos) << "nothing else is tried";
    }
    std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace
