// The configuration dialog as a user meets it: it shows the stored settings,
// keeps Set Password enabled exactly while protection is checked, writes both
// settings on OK and nothing on Cancel, shows the information box, and gives
// the focus back to OK after Change Password.
#include "settings/configure_dialog.h"

#include "dialog_flow.h"
#include "settings/password_dialogs.h"

namespace {

using ConfigureDialogTest = DialogFlowTest;

// The title has to match in full. The information box is titled "Tarvolin information" and the
// failure box "Tarvolin", so neither can be taken for the dialog when the lookup runs.
constexpr char ConfigureCaption[] = "Tarvolin screensaver";

// With no class name given, the title alone decides the match, and 0 comes back when no such
// window exists. Tests call this once, in their first step, and keep the handle for later steps.
HWND Configure() { return FindWindow(nullptr, ConfigureCaption); }

// Walks the ids in rising order and returns the first checked one, so the scene buttons must keep
// consecutive ids from RandomScenesButton to LastSpeciesButton. A result of 0 means no button is
// checked.
int16_t CheckedSpecies(HWND dialog) {
    for (int16_t id = RandomScenesButton; id <= LastSpeciesButton; ++id)
        if (IsDlgButtonChecked(dialog, id)) return id;
    return 0;
}

// Each case seeds the file, opens the dialog, presses Enter without changing anything and compares
// the whole file. OK therefore has to write both settings even when the user touched neither.
TEST_F(ConfigureDialogTest, OpensWithTheStoredChoiceAndOkWritesBothSettingsAgain) {
    // The ini field is the file before the run and written is the full text expected after it. The
    // two differ where OK adds a missing key or normalises a value.
    struct Case {
        const char* name;
        const char* ini;
        int16_t checked;
        bool protectedBox;
        const char* written;
    };
    // A stored Tarvtype from 1 to 4 selects button 2100 plus that value, so 3 gives 2103. The
    // value 5 lies outside the range, falls back to the random button and is stored as 0. Key
    // order matters too: in the Pterosaur case Tarvtype keeps its place and the missing
    // PWProtected is added after it.
    const Case cases[] = {
        {"no file", "", RandomScenesButton, false, "[ScreenSaver.Tarvolin]\nPWProtected=0\nTarvtype=0\n"},
        {"T-Rex, protected", "[ScreenSaver.Tarvolin]\nPWProtected=1\nTarvtype=3\n", 2103, true,
         "[ScreenSaver.Tarvolin]\nPWProtected=1\nTarvtype=3\n"},
        {"Pterosaur", "[ScreenSaver.Tarvolin]\nTarvtype=4\n", 2104, false,
         "[ScreenSaver.Tarvolin]\nTarvtype=4\nPWProtected=0\n"},
        {"out of range", "[ScreenSaver.Tarvolin]\nTarvtype=5\nPWProtected=0\n", RandomScenesButton, false,
         "[ScreenSaver.Tarvolin]\nTarvtype=0\nPWProtected=0\n"},
        // Any nonzero value is protection on; the box shows it checked.
        {"hand-written 2", "[ScreenSaver.Tarvolin]\nPWProtected=2\nTarvtype=1\n", 2101, true,
         "[ScreenSaver.Tarvolin]\nPWProtected=1\nTarvtype=1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(c.ini);
        // Declared outside the steps because every lambda captures it by reference, and it must
        // stay alive until Run returns.
        HWND dialog = 0;
        EXPECT_EQ(Run("/c", {[&] {
                          dialog = Configure();
                          // A fatal assertion returns only from the lambda it stands in. Here it
                          // skips the remaining checks and the Enter key, while the test body
                          // carries on after Run.
                          ASSERT_NE(dialog, 0);
                          EXPECT_EQ(Active(), dialog);
                          EXPECT_EQ(CheckedSpecies(dialog), c.checked);
                          // The button state is a number, so it is reduced to true or false before
                          // it is compared with the expected flag.
                          EXPECT_EQ(IsDlgButtonChecked(dialog, ProtectedCheckBox) != 0, c.protectedBox);
                          EXPECT_EQ(Enabled(dialog, SetPasswordButton), c.protectedBox);
                          EXPECT_EQ(FocusId(dialog), IDOK);
                          Keys({"enter"});
                      }}),
                  1);
        EXPECT_EQ(ReadIni(), c.written);
    }
}

// The box is clicked three times, so Set Password is seen going on, off and on again. The dialog
// then holds values that differ from the file in both settings, which gives Cancel something to
// discard.
TEST_F(ConfigureDialogTest, TheCheckBoxEnablesSetPasswordAndCancelWritesNothing) {
    // The same text serves as the starting file and as the expected result, so any rewrite that
    // changes a byte fails the test.
    const char ini[] = "[ScreenSaver.Tarvolin]\nPWProtected=0\nTarvtype=2\n";
    WriteIni(ini);
    HWND dialog = 0;
    EXPECT_EQ(Run("/c", {[&] {
                             dialog = Configure();
                             EXPECT_FALSE(Enabled(dialog, SetPasswordButton));
                             Click(dialog, ProtectedCheckBox);
                         },
                         [&] {
                             EXPECT_TRUE(IsDlgButtonChecked(dialog, ProtectedCheckBox));
                             EXPECT_TRUE(Enabled(dialog, SetPasswordButton));
                             Click(dialog, ProtectedCheckBox);
                         },
                         [&] {
                             EXPECT_FALSE(IsDlgButtonChecked(dialog, ProtectedCheckBox));
                             EXPECT_FALSE(Enabled(dialog, SetPasswordButton));
                             // This third click leaves protection on while the file says 0, and
                             // the next one picks 2104 while the file says 2.
                             Click(dialog, ProtectedCheckBox);
                             Click(dialog, 2104);
                         },
                         [&] {
                             EXPECT_EQ(CheckedSpecies(dialog), 2104);
                             Click(dialog, IDCANCEL);
                         }}),
              1);
    // Run gives 1 after Cancel just as it does after OK, so only the file shows which way the
    // dialog ended.
    EXPECT_EQ(ReadIni(), ini);
}

// Nothing is seeded here, so the section and both of its keys are created by OK.
TEST_F(ConfigureDialogTest, OkWritesTheChoiceMadeWithTheMouse) {
    HWND dialog = 0;
    // The switch is given with a dash and a capital letter, and must open the same dialog as "/c".
    EXPECT_EQ(Run("-C", {[&] {
                             dialog = Configure();
                             Click(dialog, 2103);
                             Click(dialog, ProtectedCheckBox);
                         },
                         [&] { Click(dialog, IDOK); }}),
              1);
    EXPECT_EQ(ReadIni(), "[ScreenSaver.Tarvolin]\nPWProtected=1\nTarvtype=3\n");
}

TEST_F(ConfigureDialogTest, InfoShowsTheInformationBoxAndLeavesTheDialogAsItWas) {
    WriteIni("[ScreenSaver.Tarvolin]\nPWProtected=1\nTarvtype=1\n");
    HWND dialog = 0;
    EXPECT_EQ(Run("", {[&] {
                           dialog = Configure();
                           Click(dialog, InfoButton);
                       },
                       [&] {
                           const HWND box = Active();
                           // Without a box, the Enter further down would reach the dialog and
                           // press OK, so the step stops here instead.
                           ASSERT_NE(box, dialog);
                           EXPECT_EQ(Text(box), "Tarvolin information");
                           EXPECT_EQ(BoxText(box), infoText);
                           // A zero handle means the box carries no icon, unlike the box for a
                           // failed write, which shows the error icon.
                           EXPECT_EQ(BoxIcon(box), 0);
                           // The box is modal: its owner stays disabled until it is closed.
                           EXPECT_FALSE(IsWindowEnabled(dialog));
                           Keys({"enter"});
                       },
                       [&] {
                           EXPECT_EQ(Active(), dialog);
                           EXPECT_EQ(CheckedSpecies(dialog), 2101);
                           EXPECT_TRUE(IsDlgButtonChecked(dialog, ProtectedCheckBox));
                           EXPECT_TRUE(Enabled(dialog, SetPasswordButton));
                           // F1 here is swallowed by the help hook and does nothing.
                           Keys({"f1"});
                       },
                       [&] {
                           EXPECT_EQ(Active(), dialog);
                           // The previous step pressed F1 over the open dialog. An empty list
                           // shows that no help call came of it.
                           EXPECT_TRUE(platform::testing::HelpCalls().empty());
                           Keys({"escape"});
                       }}),
              1);
    EXPECT_EQ(ReadIni(), "[ScreenSaver.Tarvolin]\nPWProtected=1\nTarvtype=1\n");
}

// The password and the two dialog settings are saved at different moments. Change Password stores
// its result when it is accepted, while the check mark and the scene wait for OK.
TEST_F(ConfigureDialogTest, ThePasswordSetMeanwhileStaysWhenTheDialogIsCancelledAndTheFocusReturnsToOk) {
    HWND dialog = 0;
    EXPECT_EQ(Run("/c", {[&] {
                             dialog = Configure();
                             // Set Password is disabled until protection is checked, so this click
                             // has to come before the one that opens Change Password.
                             Click(dialog, ProtectedCheckBox);
                         },
                         [&] { Click(dialog, SetPasswordButton); },
                         [&] {
                             const HWND change = Active();
                             EXPECT_EQ(Text(change), "Change Password");
                             // Being owned by the configuration dialog keeps the password dialog
                             // above it and ties the two together.
                             EXPECT_EQ(GetWindow(change, GW_OWNER), dialog);
                             // The password is entered twice, with Tab moving between the two
                             // fields, and the entries must agree for Enter to accept them.
                             Type("abc");
                             Keys({"tab"});
                             Type("abc");
                             Keys({"enter"});
                         },
                         [&] {
                             EXPECT_EQ(Active(), dialog);
                             // The mouse click was on Set Password, yet the focus is expected on
                             // OK. The information box behaves differently and hands the focus
                             // back to its own button.
                             EXPECT_EQ(FocusId(dialog), IDOK);
                             Click(dialog, IDCANCEL);
                         }}),
              1);
    // Cancel wrote neither setting; the password was written at once.
    EXPECT_EQ(ReadIni(), "[ScreenSaver]\nPassword=kiC\n");
}

// The keyboard alone, as on Windows: Tab into the scene group lands on the
// stored choice (the check carries the tab stop), so Space keeps it.
TEST_F(ConfigureDialogTest, TabIntoTheScenesLandsOnTheStoredChoice) {
    struct Case {
        const char* name;
        const char* ini;
        int16_t focused;
        const char* tarvtype;
    };
    // The random case alone could not tell the stored choice from the first button of the group.
    // The cases for 2 and 4 make that difference visible.
    const Case cases[] = {
        {"Triceratops", "[ScreenSaver.Tarvolin]\nPWProtected=0\nTarvtype=2\n", 2102, "2"},
        {"random", "[ScreenSaver.Tarvolin]\nPWProtected=0\nTarvtype=0\n", RandomScenesButton, "0"},
        {"Pterosaur", "[ScreenSaver.Tarvolin]\nPWProtected=0\nTarvtype=4\n", 2104, "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteIni(c.ini);
        HWND dialog = 0;
        EXPECT_EQ(Run("/c", {[&] {
                                 dialog = Configure();
                                 // The focus starts on OK. The first Tab goes to Info and the
                                 // second enters the scene group.
                                 Keys({"tab", "tab"});
                             },
                             [&] {
                                 EXPECT_EQ(FocusId(dialog), c.focused);
                                 // Only the checked button of the group is a tab stop.
                                 for (int16_t id = RandomScenesButton; id <= LastSpeciesButton; ++id)
                                     EXPECT_EQ((GetWindowLong(GetDlgItem(dialog, id), GWL_STYLE) & WS_TABSTOP) != 0,
                                               id == c.focused)
                                         << id;
                                 // Space checks whichever button has the focus. Had Tab landed on
                                 // another button, the choice would change here and the stored
                                 // Tarvtype would no longer match.
                                 Keys({"space", "enter"});
                             }}),
                  1);
        // Only this one entry is read, so the check does not depend on the rest of the file.
        EXPECT_EQ(Entry("ScreenSaver.Tarvolin", "Tarvtype"), c.tarvtype);
    }
}

// Arrow keys move the check and the tab stop with it: Tab away and back lands
// on the new choice.
TEST_F(ConfigureDialogTest, TheArrowKeysCarryTheTabStopAlong) {
    WriteIni("[ScreenSaver.Tarvolin]\nTarvtype=0\n");
    HWND dialog = 0;
    EXPECT_EQ(Run("/c", {[&] {
                             dialog = Configure();
                             // Two Tabs reach the random button and two Downs move the check to
                             // 2101 and then 2102. Shift+Tab leaves the group, and the last Tab
                             // has to come back to 2102 and not to the random button.
                             Keys({"tab", "tab", "down", "down", "shift+tab", "tab"});
                         },
                         [&] {
                             EXPECT_EQ(FocusId(dialog), 2102);
                             Keys({"enter"});
                         }}),
              1);
    EXPECT_EQ(Entry("ScreenSaver.Tarvolin", "Tarvtype"), "2");
}

// The information box pressed from the keyboard gives the focus back to Info
// when it closes, so a second Enter opens it again instead of pressing OK.
TEST_F(ConfigureDialogTest, TheFocusReturnsToInfoAfterTheInformationBox) {
    WriteIni("[ScreenSaver.Tarvolin]\nPWProtected=0\nTarvtype=1\n");
    HWND dialog = 0;
    EXPECT_EQ(Run("/c", {[&] {
                             dialog = Configure();
                             // Enter presses the button that has the focus, which after one Tab
                             // from OK is Info.
                             Keys({"tab", "enter"});
                         },
                         [&] {
                             // If the box had not opened, Enter would act on the dialog itself, so
                             // the step ends here in that case.
                             ASSERT_NE(Active(), dialog);
                             Keys({"enter"});
                         },
                         [&] {
                             EXPECT_EQ(Active(), dialog);
                             EXPECT_EQ(FocusId(dialog), InfoButton);
                             Keys({"enter"});
                         },
                         [&] {
                             const HWND box = Active();
                             EXPECT_NE(box, dialog) << "Enter pressed OK instead of Info";
                             EXPECT_EQ(Text(box), "Tarvolin information");
                             Keys({"enter"});
                         },
                         [&] { Keys({"escape"}); }}),
              1);
    EXPECT_EQ(ReadIni(), "[ScreenSaver.Tarvolin]\nPWProtected=0\nTarvtype=1\n");
}

// A write that fails (the platform's switch stops the next one, as a full disk
// would) is told over the dialog, which stays open with the choices made; the
// next OK stores them.
TEST_F(ConfigureDialogTest, FailedWriteIsToldAndTheDialogStaysOpenWithTheChoicesMade) {
    WriteIni("[ScreenSaver.Tarvolin]\nPWProtected=0\nTarvtype=0\n");
    HWND dialog = 0;
    EXPECT_EQ(Run("/c", {[&] {
                             dialog = Configure();
                             Click(dialog, 2103);
                         },
                         [&] { Click(dialog, ProtectedCheckBox); },
                         [&] {
                             // Set right before OK, so that the write it stops is the saving of
                             // these settings. It is not switched off afterwards, because it
                             // affects one write only and the second OK must succeed.
                             platform::testing::CrashBeforeRename(true);
                             Click(dialog, IDOK);
                         },
                         [&] {
                             const HWND box = Active();
                             ASSERT_NE(box, dialog);
                             EXPECT_EQ(Text(box), "Tarvolin");
                             EXPECT_EQ(BoxText(box), settingsNotSavedText);
                             // Loading a system icon with a zero instance yields a shared handle,
                             // so comparing handles is enough to identify the icon.
                             EXPECT_EQ(BoxIcon(box), LoadIcon(0, IDI_HAND()));
                             // Read while the message is still up: both old values must be intact,
                             // with neither new one written.
                             EXPECT_EQ(ReadIni(), "[ScreenSaver.Tarvolin]\nPWProtected=0\nTarvtype=0\n");
                             Keys({"enter"});
                         },
                         [&] {
                             // Enter was meant for the message box alone. A dialog that had closed
                             // along with it would leave a dead handle, and the checks below would
                             // mean nothing.
                             ASSERT_TRUE(IsWindow(dialog)) << "the dialog ended without its settings";
                             EXPECT_EQ(Active(), dialog);
                             EXPECT_EQ(CheckedSpecies(dialog), 2103);
                             EXPECT_TRUE(IsDlgButtonChecked(dialog, ProtectedCheckBox));
                             Click(dialog, IDOK);
                         }}),
              1);
    // Both choices survived the failed attempt: button 2103 is stored as 3 and the checked box as
    // 1.
    EXPECT_EQ(ReadIni(), "[ScreenSaver.Tarvolin]\nPWProtected=1\nTarvtype=3\n");
}

}  // namespace
