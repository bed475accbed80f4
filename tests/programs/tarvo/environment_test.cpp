// tarvo's display settings from the environment: a value that makes no sense
// stops the program before anything opens, with a message naming the variable.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "run_tarvo.h"

namespace {

using tarvo_test::Outcome;
using tarvo_test::RunTarvo;

TEST(TarvoEnvironment, BadDisplaySettingsAreRefusedByName) {
    struct Case {
        const char* environment;
        const char* message;
    };
    const Case cases[] = {
        {"TARVO_SCALE=0", "TARVO_SCALE must be a whole number from 1 to 16, not \"0\""},
        {"TARVO_SCALE=17", "TARVO_SCALE must be a whole number from 1 to 16, not \"17\""},
        {"TARVO_SCALE=2x", "TARVO_SCALE must be a whole number from 1 to 16, not \"2x\""},
        {"TARVO_COLORS=8", "TARVO_COLORS must be 16, 256 or true, not \"8\""},
        {"TARVO_PRIORITY=low", "TARVO_PRIORITY must be idle or normal, not \"low\""},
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
    Outcome outcome = RunTarvo("TARVO_SCALE=3 TARVO_COLORS=true TARVO_PRIORITY=normal TARVO_PACING=busy", "/s");
    EXPECT_EQ(outcome.code, 1);
    EXPECT_NE(outcome.errors.find("tarvo: no display"), std::string::npos) << outcome.errors;
}

}  // namespace
