// The settings store: the texts from the string table, the two settings read
// from control.ini, and the integer setting written back.
#include <cstring>

#include "platform/profile.h"
#include "settings_fixture.h"

namespace {

// StartModule runs LoadAppSection and then LoadSaverStrings. The table below therefore checks the
// second call, and the appSection line at the end checks the first.
TEST_F(SettingsTest, LoadSaverStringsFillsEveryBufferFromTheStringTable) {
    StartModule();
    struct Case {
        const char* name;
        const char* buffer;
        const char* text;
    };
    const SettingsTexts& t = settingsTexts;
    const Case cases[] = {
        {"protectedKey", t.protectedKey, "PWProtected"},
        {"iniFileName", t.iniFileName, "control.ini"},
        {"passwordSection", t.passwordSection, "ScreenSaver"},
        {"passwordKey", t.passwordKey, "Password"},
        {"mismatchText", t.mismatchText,
         "The values for New Password and Retype New Password do not match.\n\nTry again."},
        {"changePasswordCaption", t.changePasswordCaption, "Change Password"},
        {"badOldPasswordText", t.badOldPasswordText,
         "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then try again."},
        {"noHelpMemoryText", t.noHelpMemoryText,
         "Not enough memory to start Help.\n\nQuit one or more applications to increase available memory, "
         "and then try again."},
        {"helpFileName", t.helpFileName, "control.hlp"},
    };
    for (const Case& c : cases) {
        // The loop has a single comparison line for all the buffers, so the trace name is what
        // tells a failed one apart.
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.buffer, c.text);
    }
    // The longest text is also checked by length: 32 characters for the first sentence, 2 line
    // breaks and 79 for the second sentence make 113, so a cut at the end would show here too.
    EXPECT_EQ(std::strlen(t.noHelpMemoryText), 113u);
    EXPECT_STREQ(hostState.appSection, "ScreenSaver.Tarvolin");
}

// Calls LoadModule and LoadSaverStrings by hand instead of StartModule, which would also run
// LoadAppSection. SetUp has just reset hostState, so appSection stays empty unless
// LoadSaverStrings writes to it.
TEST_F(SettingsTest, LoadSaverStringsLeavesTheAppSectionToModuleEntry) {
    // The assignment yields m_definition itself, so LoadModule is given the fixture's member and
    // not the temporary. Keeping the handle in hostState lets TearDown free the module.
    hostState.hInstance = platform::LoadModule(m_definition = TarvoModuleWith(tarvoResources));
    LoadSaverStrings();
    EXPECT_STREQ(hostState.appSection, "");
    EXPECT_STREQ(settingsTexts.protectedKey, "PWProtected");
}

// A text that is too long keeps its beginning: the 16 characters of settingsfile.ini become the 12
// of settingsfile, and the result is still a terminated string.
TEST_F(SettingsTest, LoadSaverStringsCutsEachTextToItsBuffer) {
    // Texts one character longer than each buffer holds, and one that fits exactly.
    static const char longIni[] = "settingsfile.ini";                      // 16 > 12
    static const char exactKey[] = "ProtectedByPassword12";                // 21 = 22 - 1
    static const char longCaption[] = "Change the Screen Saver Password";  // 32 > 29
    static const char longHelp[] = "saverhelp.hlp";                        // 13 > 12
    static const platform::ResourceEntry entries[] = {
        {6, nullptr, 1000, nullptr, exactKey, sizeof exactKey - 1},
        {6, nullptr, 1001, nullptr, longIni, sizeof longIni - 1},
        {6, nullptr, 1005, nullptr, longCaption, sizeof longCaption - 1},
        {6, nullptr, 1009, nullptr, longHelp, sizeof longHelp - 1},
    };
    // The table points at the entries and they point at the texts. All are static because TearDown
    // frees the module after the test body has returned, when its locals are gone.
    static const platform::ResourceTable table{entries, std::size(entries)};
    StartModule(table);
    EXPECT_STREQ(settingsTexts.protectedKey, "ProtectedByPassword12");
    EXPECT_STREQ(settingsTexts.iniFileName, "settingsfile");
    EXPECT_STREQ(settingsTexts.changePasswordCaption, "Change the Screen Saver Passw");
    EXPECT_STREQ(settingsTexts.helpFileName, "saverhelp.hl");
    EXPECT_STREQ(settingsTexts.passwordKey, "");  // no such string
}

TEST_F(SettingsTest, NoSettingsFileMeansNoPasswordAndRandomScenes) {
    StartModule();
    // SetUp makes no settings folder, so there is no file to read. The nonzero start shows that
    // the read really stores 0 for the password setting instead of leaving the field alone.
    saverSettings = {1, 2};
    ReadSaverSettings();
    EXPECT_EQ(saverSettings.passwordProtected, 0);
    EXPECT_EQ(saverSettings.fixedSpecies, AnySpecies);
}

TEST_F(SettingsTest, StoredTarvtypeChoosesTheSpecies) {
    StartModule();
    struct Case {
        const char* stored;
        int16_t fixedSpecies;
    };
    // Stored 1 to 4 give the species index one lower, so "4" gives 3. Everything else falls back
    // to -1: 0, numbers past 4, text that is no number, and 65535 and 32768, which are negative
    // when taken as 16-bit signed values.
    const Case cases[] = {
        {"0", -1},  {"1", 0},      {"2", 1},      {"3", 2},    {"4", 3}, {"5", -1},
        {"-1", -1}, {"65535", -1}, {"32768", -1}, {"100", -1}, {"", -1}, {"four", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteIni(std::string("[ScreenSaver.Tarvolin]\nTarvtype=") + c.stored + "\n");
        // 7 is not an expected result in any case, so a value left over from before the read
        // cannot pass.
        saverSettings.fixedSpecies = 7;
        ReadSaverSettings();
        EXPECT_EQ(saverSettings.fixedSpecies, c.fixedSpecies);
    }
}

// What tarvo's -species option does for one run: the species read comes from
// the override, the file keeps its own.
TEST_F(SettingsTest, AnOverriddenTarvtypeChoosesTheSpeciesAndLeavesTheFile) {
    StartModule();
    const std::string stored = "[ScreenSaver.Tarvolin]\nTarvtype=1\nPWProtected=1\n";
    WriteIni(stored);
    // The override must be in place before ReadSaverSettings runs. If it were refused, the checks
    // below would only test the file, hence the ASSERT.
    ASSERT_TRUE(platform::OverrideProfileEntry("control.ini", "ScreenSaver.Tarvolin", SpeciesKey, "3"));
    ReadSaverSettings();
    // The file's 1 would give 0; the override's 3 gives 3 - 1 = 2.
    EXPECT_EQ(saverSettings.fixedSpecies, 2) << "Tarvtype 3 is the T-Rex";
    // The override names one key only, so PWProtected in the same section still comes from the
    // file.
    EXPECT_EQ(saverSettings.passwordProtected, 1);
    EXPECT_EQ(ReadIni(), stored);
}

TEST_F(SettingsTest, AnyNonzeroPWProtectedTurnsProtectionOn) {
    StartModule();
    struct Case {
        const char* file;
        int16_t passwordProtected;
    };
    // The stored number is kept as it is: 2 stays 2 and is not turned into 1. Code that uses the
    // field has to test for nonzero, not for 1.
    const Case cases[] = {
        {"[ScreenSaver.Tarvolin]\nPWProtected=1\n", 1}, {"[ScreenSaver.Tarvolin]\nPWProtected=2\n", 2},
        {"[ScreenSaver.Tarvolin]\nPWProtected=0\n", 0}, {"[ScreenSaver.Tarvolin]\nTarvtype=2\n", 0},  // no entry
        {"[ScreenSaver]\nPWProtected=1\n", 0},  // another section's entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WriteIni(c.file);
        saverSettings.passwordProtected = 9;
        ReadSaverSettings();
        EXPECT_EQ(saverSettings.passwordProtected, c.passwordProtected);
    }
}

TEST_F(SettingsTest, WriteSaverSettingPutsTheEntryInTheGivenSection) {
    StartModule();
    // Neither the folder nor the file exists yet, so this write has to create both, along with the
    // section header.
    WriteSaverSetting(hostState.appSection, settingsTexts.protectedKey, 1);
    const std::vector<std::string> lines = IniLines();
    // An ASSERT, because the next two lines index into the vector and must not run when it is
    // shorter.
    ASSERT_EQ(lines.size(), 2u) << ReadIni();
    EXPECT_EQ(lines[0], "[ScreenSaver.Tarvolin]");
    EXPECT_EQ(lines[1], "PWProtected=1");
    ReadSaverSettings();
    EXPECT_EQ(saverSettings.passwordProtected, 1);
}

TEST_F(SettingsTest, WriteSaverSettingWritesUnsignedDecimalText) {
    StartModule();
    struct Case {
        int16_t value;
        const char* text;
    };
    // A negative value is written as its 16-bit unsigned equivalent: -1 becomes 65536 - 1 = 65535,
    // and -32768 becomes 32768.
    const Case cases[] = {{0, "0"}, {4, "4"}, {32767, "32767"}, {-1, "65535"}, {-32768, "32768"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        WriteSaverSetting(hostState.appSection, SpeciesKey, c.value);
        char text[SettingValueCapacity] = {};
        // Reads the raw text, since ReadSaverSettings would turn the out-of-range values into -1
        // and hide what was written. The empty default makes a missing entry differ from every
        // expected text.
        GetPrivateProfileString(hostState.appSection, SpeciesKey, "", text, SettingValueCapacity,
                                settingsTexts.iniFileName);
        EXPECT_STREQ(text, c.text);
    }
}

TEST_F(SettingsTest, EachSpeciesChoiceComesBackUnchanged) {
    // The configuration dialog writes the radio button's number minus 2100.
    StartModule();
    // Covers both ends of the range: choice 0 is stored as "0" and read as -1, choice 4 is stored
    // as "4" and read as 3. The writer stores the choice itself and the reader subtracts the one,
    // so a change to either side alone breaks this.
    for (int16_t choice = 0; choice <= 4; ++choice) {
        SCOPED_TRACE(choice);
        WriteSaverSetting(hostState.appSection, SpeciesKey, choice);
        ReadSaverSettings();
        EXPECT_EQ(saverSettings.fixedSpecies, choice - 1);
    }
}

TEST_F(SettingsTest, WriteSaverSettingKeepsThePasswordAndOtherLines) {
    StartModule();
    // The file holds what a careless rewrite could lose: a comment line, a blank line, and a
    // password in a section whose name is the beginning of the saver's own section name.
    WriteIni("; desktop settings\n[ScreenSaver]\nPassword=kiC\n\n[ScreenSaver.Tarvolin]\nTarvtype=3\n");
    WriteSaverSetting(hostState.appSection, settingsTexts.protectedKey, 1);
    // Compares the whole file, not just the entry. The new key goes after the last entry of its
    // own section, and all the text before it stays byte for byte.
    EXPECT_EQ(ReadIni(),
              "; desktop settings\n[ScreenSaver]\nPassword=kiC\n\n[ScreenSaver.Tarvolin]\nTarvtype=3\n"
              "PWProtected=1\n");
    ReadSaverSettings();
    EXPECT_EQ(saverSettings.passwordProtected, 1);
    EXPECT_EQ(saverSettings.fixedSpecies, 2);
}

}  // namespace
