// Change Password as a user meets it, opened from the configuration dialog:
// first-password mode and change mode, the wrong old password, the mismatch,
// the retype compared without regard to case, the empty new password, the
// 20-character fields, and its help (the Help button, F1, HELP_QUIT, and the box
// when help cannot be found).
#include <sys/mount.h>

#include <cstdlib>
#include <filesystem>

#include "dialog_flow.h"
#include "settings/configure_dialog.h"
#include "settings/password_dialogs.h"
#include "settings/settings_store.h"

namespace {

using ChangePasswordTest = DialogFlowTest;
using Steps = std::vector<std::function<void()>>;

// Plays a user's session through the Change Password dialog as a list of steps, each of which
// looks at the windows, then clicks or types, and leaves the outcome to the next step.
// ThroughConfigure wraps a test's own steps between opening the dialog from the configuration
// dialog and cancelling the latter, and Run carries the whole list out. The steps share a Dialogs
// struct that holds the window handles. After the run, the tests compare the settings file or the
// recorded help calls. Because the configuration dialog is cancelled, what changes in the file is
// the password's own write.
constexpr char MismatchText[] = "The values for New Password and Retype New Password do not match.\n\nTry again.";
constexpr char BadOldText[] =
    "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then try again.";
constexpr char NoHelpText[] =
    "Not enough memory to start Help.\n\nQuit one or more applications to increase available memory, and then "
    "try again.";

// The configuration dialog and the Change Password dialog over it, as the
// steps found them.
struct Dialogs {
    // Both handles are 0 until the opening steps of ThroughConfigure fill them. The steps refer to
    // the struct and read it when they run, not when the lists are built, so it must outlive Run.
    HWND configure{0};
    HWND change{0};
};

// Opens Change Password from the configuration dialog (protection checked when
// it is not yet), then the steps given; the configuration dialog is cancelled
// at the end.
Steps ThroughConfigure(Dialogs& d, Steps inner) {
    // The result is three opening steps, the inner ones, and a closing one. The inner steps must
    // leave Change Password closed, since the closing step checks that it is gone.
    Steps steps{[&d] {
                    d.configure = FindWindow(nullptr, "Tarvolin screensaver");
                    ASSERT_NE(d.configure, 0);
                    // Alt+P toggles the box, so pressing it when the settings already turned
                    // protection on would switch it off again.
                    if (!IsDlgButtonChecked(d.configure, ProtectedCheckBox))
                        DialogFlowTest::Script(DialogFlowTest::At(5) + "key alt+p\n");
                },
                [&d] { DialogFlowTest::Click(d.configure, SetPasswordButton); },
                [&d] {
                    d.change = DialogFlowTest::Active();
                    // If the configuration dialog is still the active window, Change Password did
                    // not open and the remaining steps would act on the wrong window.
                    ASSERT_NE(d.change, d.configure);
                    EXPECT_EQ(DialogFlowTest::Text(d.change), "Change Password");
                }};
    steps.insert(steps.end(), inner.begin(), inner.end());
    steps.push_back([&d] {
        EXPECT_FALSE(IsWindow(d.change)) << "Change Password is still open";
        EXPECT_EQ(DialogFlowTest::Active(), d.configure);
        // Once Change Password closes, the focus is expected on the configuration dialog's OK
        // button, not on the button that opened it.
        EXPECT_EQ(DialogFlowTest::FocusId(d.configure), IDOK);
        DialogFlowTest::Click(d.configure, IDCANCEL);
    });
    return steps;
}

// Starts without settings, so there is no old password to ask for. The steps follow OK as it is
// switched on by the first character and off again when the field is emptied.
TEST_F(ChangePasswordTest, FirstPasswordKeepsOkForATypedPasswordAndTakesTheRetypeWithoutRegardToCase) {
    Dialogs d;
    EXPECT_EQ(Run("/c", ThroughConfigure(d, {[&] {
                                                 EXPECT_FALSE(Enabled(d.change, OldPasswordField));
                                                 EXPECT_FALSE(Enabled(d.change, OldPasswordLabel));
                                                 EXPECT_TRUE(Enabled(d.change, NewPasswordField));
                                                 EXPECT_TRUE(Enabled(d.change, RetypePasswordField));
                                                 EXPECT_FALSE(Enabled(d.change, IDOK));
                                                 // While OK is disabled, Cancel is the default
                                                 // button, so Enter has a button to act on.
                                                 EXPECT_EQ(DefaultId(d.change), IDCANCEL);
                                                 EXPECT_EQ(FocusId(d.change), NewPasswordField);
                                                 Type("s");
                                             },
                                             [&] {
                                                 EXPECT_TRUE(Enabled(d.change, IDOK));
                                                 EXPECT_EQ(DefaultId(d.change), IDOK);
                                                 // Back to an empty field: the next step expects OK
                                                 // to be disabled once more, not just at the start.
                                                 Keys({"backspace"});
                                             },
                                             [&] {
                                                 EXPECT_FALSE(Enabled(d.change, IDOK));
                                                 EXPECT_EQ(DefaultId(d.change), IDCANCEL);
                                                 Type("Secret");
                                                 Keys({"tab"});
                                                 // Every letter has the opposite case of the first
                                                 // entry, and the two must still count as equal.
                                                 Type("sECRET");
                                                 Keys({"enter"});
                                             }})),
              1);
    // Both lines can hold only if the scrambled form is the same for either case, so the stored
    // password does not keep the case that was typed.
    EXPECT_EQ(StoredPassword(), Scrambled("secret"));
    EXPECT_EQ(StoredPassword(), Scrambled("SECRET"));
    // Cancelling the configuration dialog wrote nothing else.
    EXPECT_EQ(ReadIni(), "[ScreenSaver]\nPassword=" + Scrambled("secret") + "\n");
}

// The two entries differ in their last letter. The box must come up over the dialog, and
// dismissing it must lead back to the dialog with nothing stored.
TEST_F(ChangePasswordTest, MismatchShowsItsBoxAndEmptiesTheNewFields) {
    Dialogs d;
    EXPECT_EQ(Run("/c", ThroughConfigure(d, {[&] {
                                                 Type("abc");
                                                 Keys({"tab"});
                                                 Type("abd");
                                                 Keys({"enter"});
                                             },
                                             [&] {
                                                 const HWND box = Active();
                                                 // A box on top is a window of its own; were the
                                                 // dialog still active, the mismatch would have gone
                                                 // unreported.
                                                 ASSERT_NE(box, d.change);
                                                 EXPECT_EQ(Text(box), "Change Password");
                                                 EXPECT_EQ(BoxText(box), MismatchText);
                                                 EXPECT_EQ(BoxIcon(box), LoadIcon(0, IDI_HAND()));
                                                 Keys({"enter"});
                                             },
                                             [&] {
                                                 EXPECT_EQ(Active(), d.change);
                                                 // Both new fields are emptied, not just the retyped
                                                 // one, and the focus returns to the first of them so
                                                 // that the user starts over.
                                                 EXPECT_EQ(ItemText(d.change, NewPasswordField), "");
                                                 EXPECT_EQ(ItemText(d.change, RetypePasswordField), "");
                                                 EXPECT_EQ(FocusId(d.change), NewPasswordField);
                                                 EXPECT_EQ(StoredPassword(), "");
                                                 Keys({"escape"});
                                             }})),
              1);
    // Not even the protection ticked on the way in was written, because the configuration dialog
    // was cancelled.
    EXPECT_EQ(ReadIni(), "");
}

TEST_F(ChangePasswordTest, ChangeModeAsksForTheOldPasswordFirst) {
    // kiC is the stored form of "abc": the tests that start from it get in with that word in
    // either case.
    WriteIni("[ScreenSaver.Tarvolin]\nPWProtected=1\n[ScreenSaver]\nPassword=kiC\n");
    Dialogs d;
    EXPECT_EQ(
        Run("/c",
            ThroughConfigure(
                d,
                {[&] {
                     // In change mode the new fields and their labels wait until something is
                     // typed as the old password.
                     for (int16_t id : {NewPasswordField, NewPasswordLabel, RetypePasswordField, RetypePasswordLabel})
                         EXPECT_FALSE(Enabled(d.change, id)) << id;
                     EXPECT_TRUE(Enabled(d.change, OldPasswordField));
                     // Unlike in first-password mode, OK is available from the start here.
                     EXPECT_TRUE(Enabled(d.change, IDOK));
                     EXPECT_EQ(FocusId(d.change), OldPasswordField);
                     // A wrong password on purpose. It still enables the new fields in the next
                     // step, as they depend on there being text; whether it is right is decided at
                     // OK.
                     Type("abd");
                 },
                 [&] {
                     for (int16_t id : {NewPasswordField, NewPasswordLabel, RetypePasswordField, RetypePasswordLabel})
                         EXPECT_TRUE(Enabled(d.change, id)) << id;
                     Keys({"tab"});
                     Type("new");
                     Keys({"tab"});
                     // The new entries match, so the box that follows can only be about the old
                     // password.
                     Type("new");
                     Keys({"enter"});
                 },
                 [&] {
                     const HWND box = Active();
                     ASSERT_NE(box, d.change);
                     EXPECT_EQ(Text(box), "Change Password");
                     EXPECT_EQ(BoxText(box), BadOldText);
                     EXPECT_EQ(BoxIcon(box), LoadIcon(0, IDI_HAND()));
                     Keys({"enter"});
                 },
                 [&] {
                     // A wrong old password empties all three fields. With the old one empty, the
                     // new ones are disabled again and the dialog is back in its opening state.
                     for (int16_t id : {OldPasswordField, NewPasswordField, RetypePasswordField})
                         EXPECT_EQ(ItemText(d.change, id), "") << id;
                     EXPECT_FALSE(Enabled(d.change, NewPasswordField));
                     EXPECT_EQ(FocusId(d.change), OldPasswordField);
                     EXPECT_EQ(StoredPassword(), "kiC");
                     // The right password in the other case, to show that the old password is also
                     // compared without regard to case.
                     Type("ABC");
                     Keys({"tab"});
                     Type("new");
                     Keys({"tab"});
                     Type("NEW");
                     Keys({"enter"});
                 }})),
        1);
    // The retype was "NEW", which counts as the same password.
    EXPECT_EQ(StoredPassword(), Scrambled("new"));
}

// Enter follows the old password directly, leaving both new fields empty. That is accepted as a
// change to an empty password and not treated as a mismatch.
TEST_F(ChangePasswordTest, TheRightOldPasswordWithEmptyNewFieldsStoresTheEmptyPassword) {
    WriteIni("[ScreenSaver.Tarvolin]\nPWProtected=1\n[ScreenSaver]\nPassword=kiC\n");
    Dialogs d;
    EXPECT_EQ(Run("/c", ThroughConfigure(d, {[&] {
                                             Type("abc");
                                             Keys({"enter"});
                                         }})),
              1);
    // The Password line stays in the file with nothing after the equals sign, and the protection
    // setting is untouched.
    EXPECT_EQ(ReadIni(), "[ScreenSaver.Tarvolin]\nPWProtected=1\n[ScreenSaver]\nPassword=\n");
}

TEST_F(ChangePasswordTest, FieldsTakeAtMostTwentyCharacters) {
    const std::string typed = "abcdefghijklmnopqrstuvwxy";  // 25
    Dialogs d;
    EXPECT_EQ(Run("/c", ThroughConfigure(d, {[&] {
                                                 Type(typed);
                                                 Keys({"tab"});
                                                 Type(typed);
                                             },
                                             [&] {
                                                 // The first 20 of the 25 characters stay and the
                                                 // rest are dropped, so the field ends with "t".
                                                 EXPECT_EQ(ItemText(d.change, NewPasswordField), typed.substr(0, 20));
                                                 EXPECT_EQ(ItemText(d.change, RetypePasswordField),
                                                           typed.substr(0, 20));
                                                 // Both fields were cut at the same place, so they
                                                 // match and the password is accepted.
                                                 Keys({"enter"});
                                             }})),
              1);
    EXPECT_EQ(StoredPassword(), Scrambled(typed.substr(0, 20)));
    // The scrambled form has one character for each of the password's, so the limit shows in its
    // length as well.
    EXPECT_EQ(StoredPassword().size(), 20u);
}

// Counts in the platform's record of help calls, which goes on growing through a run. The expected
// numbers are therefore totals so far, not calls per dialog.
size_t CountHelpCalls(UINT command) {
    size_t count = 0;
    for (const auto& call : platform::testing::HelpCalls())
        if (call.command == command) ++count;
    return count;
}

// Opens Change Password three times within one configuration dialog: help by the button, help by
// F1, then no help at all. Three step lists are trimmed and joined so that they run as one
// session.
TEST_F(ChangePasswordTest, HelpAndF1OpenTopic9000AndEveryLaterDialogAsksHelpToQuit) {
    InstallHelp();
    Dialogs d;
    Steps steps = ThroughConfigure(d, {[&] { Click(d.change, ChangePasswordHelpButton); },
                                       [&] {
                                           const auto& calls = platform::testing::HelpCalls();
                                           // The reads of calls[0] below need exactly this one
                                           // entry.
                                           ASSERT_EQ(calls.size(), 1u);
                                           EXPECT_EQ(calls[0].hwnd, d.change);
                                           EXPECT_EQ(calls[0].file, "control.hlp");
                                           EXPECT_EQ(calls[0].command, HELP_CONTEXT);
                                           EXPECT_EQ(calls[0].data, 9000u);
                                           const HWND help = FindWindow("HelpWindow", nullptr);
                                           ASSERT_NE(help, 0);
                                           EXPECT_EQ(Text(help), "Tarvolin Help");
                                           EXPECT_TRUE(IsWindowVisible(help));
                                           // Help takes the activation, so the dialog has to be
                                           // made active again before Escape can reach it.
                                           EXPECT_EQ(Active(), help);
                                           // The user goes back to the dialog and leaves it.
                                           SetActiveWindow(d.change);
                                           Keys({"escape"});
                                       },
                                       [&] {
                                           // Leaving the dialog sends HELP_QUIT, and the help
                                           // window goes with it.
                                           EXPECT_EQ(CountHelpCalls(HELP_QUIT), 1u);
                                           EXPECT_EQ(FindWindow("HelpWindow", nullptr), 0);
                                       }});
    // The step removed is the closing one, which would cancel the configuration dialog and end the
    // session too early.
    steps.pop_back();  // stay in the configuration dialog
    Steps again = ThroughConfigure(d, {[&] { Keys({"f1"}); },
                                       [&] {
                                           // The second request for the topic; the button made the
                                           // first.
                                           EXPECT_EQ(CountHelpCalls(HELP_CONTEXT), 2u);
                                           EXPECT_EQ(platform::testing::HelpCalls().back().data, 9000u);
                                           EXPECT_NE(FindWindow("HelpWindow", nullptr), 0);
                                           // F1 reached no field.
                                           EXPECT_EQ(ItemText(d.change, NewPasswordField), "");
                                           SetActiveWindow(d.change);
                                           Keys({"escape"});
                                       },
                                       [&] { EXPECT_EQ(CountHelpCalls(HELP_QUIT), 2u); }});
    again.erase(again.begin());  // the configuration dialog is already found
    again.pop_back();
    // A third dialog without help still asks help to quit.
    Steps third = ThroughConfigure(d, {[&] { Keys({"escape"}); }, [&] { EXPECT_EQ(CountHelpCalls(HELP_QUIT), 3u); }});
    // Only the opening step goes from this list. Its closing step stays, as it cancels the
    // configuration dialog and lets Run return.
    third.erase(third.begin());
    // The lists must be joined in this order, because the HELP_QUIT totals of 1, 2 and 3 are
    // checked along the way.
    steps.insert(steps.end(), again.begin(), again.end());
    steps.insert(steps.end(), third.begin(), third.end());
    EXPECT_EQ(Run("/c", steps), 1);
    // Still 2: the third dialog asked help to quit without having asked for a topic.
    EXPECT_EQ(CountHelpCalls(HELP_CONTEXT), 2u);
}

// InstallHelp is not called here, so both the Help button and F1 end in the message box, and the
// dialog remains usable after each.
TEST_F(ChangePasswordTest, HelpThatCannotBeFoundShowsItsBoxAndIsNeverAskedToQuit) {
    Dialogs d;
    EXPECT_EQ(Run("/c", ThroughConfigure(d, {[&] { Click(d.change, ChangePasswordHelpButton); },
                                             [&] {
                                                 const HWND box = Active();
                                                 ASSERT_NE(box, d.change);
                                                 EXPECT_EQ(Text(box), "Tarvolin");
                                                 EXPECT_EQ(BoxText(box), NoHelpText);
                                                 // 0 means a box without an icon, unlike the password
                                                 // errors with their hand.
                                                 EXPECT_EQ(BoxIcon(box), 0);
                                                 Keys({"enter"});
                                             },
                                             [&] {
                                                 EXPECT_EQ(Active(), d.change);
                                                 Keys({"f1"});
                                             },
                                             [&] {
                                                 EXPECT_EQ(BoxText(Active()), NoHelpText);
                                                 Keys({"enter"});
                                             },
                                             [&] { Keys({"escape"}); }})),
              1);
    // Failed attempts are recorded too, one for the button and one for F1.
    EXPECT_EQ(CountHelpCalls(HELP_CONTEXT), 2u);
    // Help never opened, so closing the dialog has nothing to ask it.
    EXPECT_EQ(CountHelpCalls(HELP_QUIT), 0u);
}

// A disabled label takes no mnemonic: before the old password is typed, Alt+N
// and Alt+R leave the focus where it is.
TEST_F(ChangePasswordTest, TheMnemonicsOfDisabledLabelsDoNothing) {
    WriteIni("[ScreenSaver.Tarvolin]\nPWProtected=1\n[ScreenSaver]\nPassword=kiC\n");
    Dialogs d;
    EXPECT_EQ(Run("/c", ThroughConfigure(d, {[&] {
                                                 EXPECT_EQ(FocusId(d.change), OldPasswordField);
                                                 // Both keys go out in one step, and the next one
                                                 // checks that neither moved the focus.
                                                 Keys({"alt+n", "alt+r"});
                                             },
                                             [&] {
                                                 EXPECT_EQ(FocusId(d.change), OldPasswordField);
                                                 // The text in the old field enables the new fields
                                                 // and with them their labels.
                                                 Type("abc");
                                             },
                                             [&] {
                                                 // Enabled now, the label sends the focus on.
                                                 Keys({"alt+n"});
                                             },
                                             [&] {
                                                 // A label cannot hold the focus itself, so its
                                                 // mnemonic passes it to the field that follows.
                                                 EXPECT_EQ(FocusId(d.change), NewPasswordField);
                                                 Keys({"escape"});
                                             }})),
              1);
    // Escape leaves the old password in place although the right one had been typed.
    EXPECT_EQ(StoredPassword(), "kiC");
}

// A failed write of the password (the platform's switch stops it, as a full
// disk would) is told; Change Password stays open with what was typed, nothing
// is stored, and OK again stores it.
TEST_F(ChangePasswordTest, FailedWriteIsToldAndTheDialogKeepsItsFields) {
    // The old password is right and the new entries match, so the write itself is the one thing
    // left that can fail.
    WriteIni("[ScreenSaver.Tarvolin]\nPWProtected=1\n[ScreenSaver]\nPassword=kiC\n");
    Dialogs d;
    EXPECT_EQ(Run("/c", ThroughConfigure(d, {[&] { Type("abc"); },
                                             [&] {
                                                 Keys({"tab"});
                                                 Type("new");
                                                 Keys({"tab"});
                                                 Type("new");
                                                 // Set just before Enter, so that it meets the
                                                 // password's write. The test never turns it off, yet
                                                 // expects the second Enter to store, and so counts
                                                 // on the switch stopping a single write.
                                                 platform::testing::CrashBeforeRename(true);
                                                 Keys({"enter"});
                                             },
                                             [&] {
                                                 const HWND box = Active();
                                                 ASSERT_NE(box, d.change);
                                                 EXPECT_EQ(Text(box), "Change Password");
                                                 EXPECT_EQ(BoxText(box), passwordNotStoredText);
                                                 EXPECT_EQ(BoxIcon(box), LoadIcon(0, IDI_HAND()));
                                                 Keys({"enter"});
                                             },
                                             [&] {
                                                 ASSERT_TRUE(IsWindow(d.change)) << "Change Password ended";
                                                 EXPECT_EQ(Active(), d.change);
                                                 // The old password must survive the failed write
                                                 // whole.
                                                 EXPECT_EQ(StoredPassword(), "kiC");
                                                 // Other than after a wrong password or a mismatch,
                                                 // the fields keep their text here, as nothing in
                                                 // them was at fault. The user can try again with
                                                 // Enter alone.
                                                 EXPECT_EQ(ItemText(d.change, OldPasswordField), "abc");
                                                 EXPECT_EQ(ItemText(d.change, NewPasswordField), "new");
                                                 EXPECT_EQ(ItemText(d.change, RetypePasswordField), "new");
                                                 EXPECT_EQ(FocusId(d.change), NewPasswordField);
                                                 Keys({"enter"});
                                             }})),
              1);
    EXPECT_EQ(StoredPassword(), Scrambled("new"));
}

// On a full file system (a small tmpfs, filled up) setting the first password
// fails: the box tells it, the dialog stays, and nothing claims protection.
TEST_F(ChangePasswordTest, FullDiskKeepsTheDialogOpenAndStoresNothing) {
    const std::string folder = m_settings->Folder().string();
    // The folder must exist before something can be mounted on it.
    std::filesystem::create_directories(folder);
    // Mounting needs privileges, so an ordinary run skips the test and does not fail it.
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here (needs root)";
    // Takes the mount away on every way out of the test, a failed ASSERT included. MNT_DETACH lets
    // this work even while something in the folder is still in use.
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{folder};
    // Written after the mount, so that it lands on the small file system, and before the filler,
    // while there is still room.
    WriteIni("[ScreenSaver.Tarvolin]\nPWProtected=0\n");
    // The settings file already takes some of the 64 KB, so dd runs out of space before its 64
    // blocks are written. Its complaint about that is expected and discarded.
    std::system(("dd if=/dev/zero of='" + folder + "/filler' bs=1k count=64 2>/dev/null").c_str());
    Dialogs d;
    // Kept outside the steps so that the text can be compared after the run. It stays empty if no
    // box appeared.
    std::string told;
    EXPECT_EQ(Run("/c", ThroughConfigure(d, {[&] {
                                                 Type("secret");
                                                 Keys({"tab"});
                                                 Type("secret");
                                                 Keys({"enter"});
                                             },
                                             [&] {
                                                 const HWND box = Active();
                                                 ASSERT_NE(box, d.change);
                                                 told = BoxText(box);
                                                 Keys({"enter"});
                                             },
                                             [&] {
                                                 EXPECT_TRUE(IsWindow(d.change));
                                                 // The disk is still full, so the test leaves by
                                                 // Escape and does not try OK again.
                                                 Keys({"escape"});
                                             }})),
              1);
    EXPECT_EQ(told, passwordNotStoredText);
    // The file reads as it did before: the failed write neither shortened it nor turned protection
    // on.
    EXPECT_EQ(ReadIni(), "[ScreenSaver.Tarvolin]\nPWProtected=0\n");
}

}  // namespace
