// The password as it is stored: passwords whose scrambled form starts or ends
// with a quote (the profile file's quoting characters) come back from
// control.ini as they were written and open the saver; and tarvo-passwd and the
// Change Password dialog store the same bytes and accept each other's.
#include <stdio.h>
#include <sys/wait.h>

#include "dialog_flow.h"
#include "settings/configure_dialog.h"
#include "settings/password_dialogs.h"

namespace {

using StoredPasswordTest = DialogFlowTest;
using Steps = std::vector<std::function<void()>>;

constexpr uint64_t SaverRunning = 6000;

// Sets the first password through the configuration dialog: protection on,
// Set Password, the password twice, OK, OK.
Steps SetFirstPassword(const std::string& password) {
    auto configure = std::make_shared<HWND>(0);
    return {[configure] {
                *configure = FindWindow(nullptr, "Tarvolin screensaver");
                ASSERT_NE(*configure, 0);
                DialogFlowTest::Click(*configure, ProtectedCheckBox);
            },
            [configure] { DialogFlowTest::Click(*configure, SetPasswordButton); },
            [password] {
                DialogFlowTest::Type(password);
                DialogFlowTest::Keys({"tab"});
                DialogFlowTest::Type(password);
                DialogFlowTest::Keys({"enter"});
            },
            [] { DialogFlowTest::Keys({"enter"}); }};
}

// Wakes the saver with a key and types the password into the prompt.
Steps TypeIntoPrompt(const std::string& password) {
    return {[] { DialogFlowTest::Keys({"space"}); },
            [password] {
                EXPECT_EQ(DialogFlowTest::Text(DialogFlowTest::Active()), "Tarvolin");
                DialogFlowTest::Type(password);
                DialogFlowTest::Keys({"enter"});
            }};
}

TEST_F(StoredPasswordTest, ScrambledFormsWithQuotesAtTheirEndsOpenTheSaver) {
    struct Case {
        const char* password;
        const char* scrambled;
    };
    const Case cases[] = {
        {"ah", "I\""}, {"ao", "L'"}, {"wy", "'p"}, {"api", "\"Iq"}, {"axix", "'Lz'"}, {"aa af", "\"IfD\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        WriteIni("");
        ASSERT_EQ(Scrambled(c.password), c.scrambled);
        EXPECT_EQ(Run("/c", SetFirstPassword(c.password)), 1);
        EXPECT_EQ(StoredPassword(), c.scrambled) << ReadIni();
        EXPECT_EQ(Entry("ScreenSaver.Tarvolin", "PWProtected"), "1");
        // The prompt refuses a wrong password and takes the right one.
        Steps steps = TypeIntoPrompt("wrong");
        steps.push_back([] { Keys({"enter"}); });  // dismiss the notice
        const Steps right = TypeIntoPrompt(c.password);
        steps.insert(steps.end(), right.begin(), right.end());
        EXPECT_EQ(Run("/s", steps, SaverRunning), 0);
    }
}

struct Passwd {
    int exitCode{-1};
};

// Runs tarvo-passwd with the command, the text on its standard input.
Passwd RunPasswd(const std::string& command, const std::string& input) {
    const std::string line = std::string("'") + TARVO_PASSWD + "' " + command + " 2>/dev/null";
    FILE* pipe = popen(line.c_str(), "w");
    if (pipe == nullptr) return {};
    std::fwrite(input.data(), 1, input.size(), pipe);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST_F(StoredPasswordTest, TarvoPasswdAndChangePasswordStoreTheSameBytesAndTakeEachOthers) {
    for (const std::string password : {"abc", "Secret7", "aa af", "axix", "twenty-characters-ok"}) {
        SCOPED_TRACE(password);
        // Through the dialog, checked by the program.
        WriteIni("");
        EXPECT_EQ(Run("/c", SetFirstPassword(password)), 1);
        const std::string byDialog = StoredPassword();
        EXPECT_EQ(byDialog, Scrambled(password));
        EXPECT_EQ(RunPasswd("check", password + "\n").exitCode, 0);
        EXPECT_EQ(RunPasswd("check", "not it\n").exitCode, 1);
        // Through the program, the same bytes; the dialog takes it as the old one.
        WriteIni("[ScreenSaver.Tarvolin]\nPWProtected=1\n");
        EXPECT_EQ(RunPasswd("set", password + "\n").exitCode, 0);
        EXPECT_EQ(StoredPassword(), byDialog);
        auto configure = std::make_shared<HWND>(0);
        const Steps change{[configure] {
                               *configure = FindWindow(nullptr, "Tarvolin screensaver");
                               Click(*configure, SetPasswordButton);
                           },
                           [password] {
                               Type(password);
                               Keys({"tab"});
                               Type("next");
                               Keys({"tab"});
                               Type("next");
                               Keys({"enter"});
                           },
                           [] {
                               EXPECT_EQ(Text(Active()), "Tarvolin screensaver") << "the old password was refused";
                               Keys({"escape"});
                           }};
        EXPECT_EQ(Run("/c", change), 1);
        EXPECT_EQ(StoredPassword(), Scrambled("next"));
        EXPECT_EQ(RunPasswd("check", "NEXT\n").exitCode, 0);
    }
}

}  // namespace
