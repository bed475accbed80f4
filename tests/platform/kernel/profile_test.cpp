// Private profile files: lookups, the integer rules, cutting to the buffer, and
// writes that keep every other line of the file.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel_fixture.h"
#include "platform/profile.h"
#include "win16/kernel.h"

namespace {

// Exercises private profile reads and writes against real files in a settings folder. A typical
// test lays down raw bytes with WriteRaw, goes through the profile calls, then compares both the
// answer and the bytes found by ReadRaw, so an unwanted change to a neighbouring line shows even
// when a later lookup would hide it. Tests about reported problems use ProfileProblemTest, whose
// handler collects the reports in toldProblems. That list is global, so it has to be emptied
// before each scenario that counts its entries.
constexpr const char* Ini = "control.ini";

// The capacity must be from 1 to 256: the buffer has a fixed size, and with no capacity nothing is
// written, so strlen would find no terminator. Key and section lists need their own buffer,
// because the string returned here ends at the first zero.
std::string ReadString(const char* section, const char* key, const char* fallback = "", int16_t capacity = 256,
                       const char* file = Ini) {
    char buffer[256];
    // The filler makes a missing terminator or a wrong count visible, where a zeroed buffer would
    // end the text by luck.
    std::memset(buffer, '#', sizeof buffer);
    int16_t length = GetPrivateProfileString(section, key, fallback, buffer, capacity, file);
    // The returned count leaves out the terminator, also when the text was cut.
    EXPECT_EQ(length, static_cast<int16_t>(std::strlen(buffer)));
    return buffer;
}

// Follows symbolic links, as stat does. The mask drops the file type and keeps the permission
// bits, so a regular file with mode 0100600 gives 0600.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

}  // namespace

TEST_F(ProfileTest, MissingFileSectionOrKeyGivesTheDefault) {
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Lanterna", "PWProtected", 0, Ini), 0u);
    // The result is an unsigned 16-bit number, so a default of -1 comes back as 65535.
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Lanterna", "PWProtected", -1, Ini), 65535u);
    EXPECT_EQ(ReadString("ScreenSaver", "Password", "none"), "none");
    EXPECT_FALSE(Exists(m_home)) << "a read must not create the settings folder";

    // The wanted key stands only in another section, and a stray entry comes before any header. A
    // lookup that ignored section borders would answer 1 in both cases instead of the default 7.
    WriteRaw(Ini, "stray=1\n[Other]\nPWProtected=1\n[ScreenSaver.Lanterna]\nShowtype=2\n");
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Lanterna", "PWProtected", 7, Ini), 7u);
    EXPECT_EQ(GetPrivateProfileInt("Missing", "Showtype", 7, Ini), 7u);
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Lanterna", "stray", 7, Ini), 7u)
        << "entries above the first section belong to none";
    // A null default does no harm when the key exists, and counts as empty text when it does not.
    EXPECT_EQ(ReadString("ScreenSaver.Lanterna", "Showtype", nullptr), "2");
    EXPECT_EQ(ReadString("ScreenSaver.Lanterna", "Missing", nullptr), "");
}

TEST_F(ProfileTest, NamesMatchWithoutRegardToCaseAndValuesAreTrimmed) {
    // Blanks surround the section name, the key and the value, and text follows the closing
    // bracket. Only the outer blanks may go: the two spaces inside "two  words" have to survive.
    WriteRaw(Ini,
             // clang-format off
             "  [ ScreenSaver.Lanterna ]  ; trailing text\r\n"
             "\tPWProtected =  1 \t\r\n"
             "Label=  two  words  \r\n"
             "Empty=\r\n"
             "[\xC9T\xC9]\n"   // "ÉTÉ"
             // clang-format on
             "k=accented\n");
    EXPECT_EQ(GetPrivateProfileInt("screensaver.LANTERNA", "pwprotected", 0, Ini), 1u);
    EXPECT_EQ(ReadString("SCREENSAVER.lanterna", "LABEL"), "two  words");
    EXPECT_EQ(ReadString("ScreenSaver.Lanterna", "Empty", "default"), "") << "an empty value is not a missing one";
    // The header holds byte C9 and the lookup E9, the capital and small form of one letter in
    // Windows-1252. Folding ASCII letters alone would miss the section.
    EXPECT_EQ(ReadString("\xE9t\xE9", "K"), "accented") << "section names fold Windows-1252 letters too";
}

TEST_F(ProfileTest, IntegerValuesFollowTheSignAndDigitRules) {
    struct Case {
        const char* value;
        UINT expected;
    };
    // The number is one optional sign followed directly by decimal digits, read up to the first
    // other character and kept modulo 65536: 70000 - 65536 = 4464, and -1 becomes 65535. An
    // enclosing pair of quotes goes first, so a quoted 5 is 5. Without a digit in that place the
    // default 99 is returned, which no other row expects; "0x10" does have one, the 0 before the
    // x.
    const Case cases[] = {
        // clang-format off
        {"1", 1},          {"  42  ", 42},       {"007", 7},          {"-1", 65535},     {"-0", 0},
        {"+7", 7},         {"-32768", 32768},    {"65535", 65535},    {"65536", 0},      {"70000", 4464},
        {"12abc", 12},     {"3 4", 3},           {"0x10", 0},         {"\"5\"", 5},      {"", 99},
        {"abc", 99},       {"-", 99},            {"- 5", 99},         {"+", 99},         {"--1", 99},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("value \"") + c.value + "\"");
        WriteRaw(Ini, std::string("[S]\nk=") + c.value + "\n");
        EXPECT_EQ(GetPrivateProfileInt("S", "k", 99, Ini), c.expected);
    }
}

TEST_F(ProfileTest, ValuesAndDefaultsAreCutToTheBuffer) {
    WriteRaw(Ini, "[S]\nk=abcdef\n");
    // The capacity includes the terminator: six letters need 7, a capacity of 6 leaves five, and a
    // capacity of 1 has room for the terminator alone. Defaults are cut by the same rule.
    EXPECT_EQ(ReadString("S", "k", "", 7), "abcdef");
    EXPECT_EQ(ReadString("S", "k", "", 6), "abcde");
    EXPECT_EQ(ReadString("S", "k", "", 4), "abc");
    EXPECT_EQ(ReadString("S", "k", "", 1), "");
    EXPECT_EQ(ReadString("S", "missing", "0123456789", 5), "0123");

    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", buffer, 0, Ini), 0);
    // The capacity is signed, so a negative one must count as none rather than turn into a huge
    // size.
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", buffer, -3, Ini), 0);
    EXPECT_EQ(buffer[0], 'x') << "no capacity, nothing written";
}

TEST_F(ProfileTest, FirstWriteCreatesPrivateFolderAndFile) {
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver.Lanterna", "PWProtected", "1", Ini));
    EXPECT_EQ(ReadRaw(Ini), "[ScreenSaver.Lanterna]\nPWProtected=1\n");
    // Both modes shut out the group and others from the very first write, since settings may hold
    // a password.
    EXPECT_EQ(ModeOf(m_home), 0700u);
    EXPECT_EQ(ModeOf(PathOf(Ini)), 0600u);
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Lanterna", "PWProtected", 0, Ini), 1u);
    EXPECT_EQ(TemporaryFiles(), 0);
}

TEST_F(ProfileTest, WriteKeepsEveryOtherLineAndItsEnding) {
    const std::string original =
        "; settings of the desktop\r\n"
        "[Desktop]\r\n"
        "Pattern=(None)\r\n"
        "garbage line without equals\r\n"
        "\r\n"
        "[ScreenSaver.Lanterna]\r\n"
        "; the saver's own\r\n"
        "PWProtected = 0   ; not a comment, part of the value\r\n"
        "Showtype=1\r\n"
        "\r\n"
        "[Colors]\r\n"
        "Background=0 0 0";  // no line ending at the end
    WriteRaw(Ini, original);

    // The key is found without regard to case, and its whole line is replaced using the caller's
    // spelling. The text after the semicolon disappears with it because it belonged to the old
    // value.
    ASSERT_TRUE(WritePrivateProfileString("screensaver.lanterna", "pwprotected", "1", Ini));
    // A new key goes after the last non-blank line of its section, so the blank line before
    // [Colors] stays a separator.
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver.Lanterna", "Extra", "5", Ini));
    // The last line has no ending, so it must be given one first; otherwise the new entry would be
    // glued to "Background=0 0 0".
    ASSERT_TRUE(WritePrivateProfileString("Colors", "Window", "255 255 255", Ini));
    // Section names match whole: "ScreenSaver" is not found in "ScreenSaver.Lanterna", so a new
    // section is added at the end, behind a blank line and with the file's CR LF endings.
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", "Password", "kiC", Ini));

    EXPECT_EQ(ReadRaw(Ini),
              "; settings of the desktop\r\n"
              "[Desktop]\r\n"
              "Pattern=(None)\r\n"
              "garbage line without equals\r\n"
              "\r\n"
              "[ScreenSaver.Lanterna]\r\n"
              "; the saver's own\r\n"
              "pwprotected=1\r\n"
              "Showtype=1\r\n"
              "Extra=5\r\n"
              "\r\n"
              "[Colors]\r\n"
              "Background=0 0 0\r\n"
              "Window=255 255 255\r\n"
              "\r\n"
              "[ScreenSaver]\r\n"
              "Password=kiC\r\n");
}

// Settings may hold a password: a rewrite keeps the owner's permissions and
// takes away those of the group and of others.
TEST_F(ProfileTest, RewriteKeepsTheOwnersPermissionsOnly) {
    struct Row {
        mode_t before, after;
    };
    // Each expected mode is the old one masked with 0700, for example 0640 becomes 0600. The last
    // row shows that the owner's bits are kept as they are and not simply set to 0600.
    for (const Row row : {Row{0640, 0600}, Row{0666, 0600}, Row{0604, 0600}, Row{0600, 0600}, Row{0700, 0700}}) {
        SCOPED_TRACE(row.before);
        WriteRaw(Ini, "[S]\nk=1\n");
        // Set by chmod after the file exists, because the mode given at creation would be narrowed
        // by the process's umask.
        ASSERT_EQ(chmod(PathOf(Ini).c_str(), row.before), 0);
        ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", Ini));
        EXPECT_EQ(ModeOf(PathOf(Ini)), row.after);
    }
}

// The lock file is never reached through a symbolic link: a dangling link's
// target is not created, and the write fails with the file unchanged.
TEST_F(ProfileTest, SymbolicLinkInPlaceOfTheLockFailsTheWrite) {
    WriteRaw(Ini, "[S]\nk=1\n");
    const std::string target = PathOf("made-by-the-lock");
    // The lock stands beside the profile under the same name plus ".lock". Opening it for creation
    // through this dangling link would create the target, which is what the test looks for.
    std::filesystem::create_symlink(target, PathOf(Ini) + ".lock");
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", Ini));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(ReadRaw(Ini), "[S]\nk=1\n");
}

TEST_F(ProfileTest, ReadOnlyFileIsNotRewritten) {
    WriteRaw(Ini, "[S]\nk=1\n");
    // Replacing a file by renaming another over it needs permission on the folder, not on the
    // file, so the file's own mode has to be looked at for the write to be refused.
    ASSERT_EQ(chmod(PathOf(Ini).c_str(), 0444), 0);
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", Ini));
    EXPECT_EQ(ReadRaw(Ini), "[S]\nk=1\n");
    EXPECT_EQ(ModeOf(PathOf(Ini)), 0444u);
    EXPECT_EQ(TemporaryFiles(), 0);
}

TEST_F(ProfileTest, NullValueDeletesKeyAndNullKeyDeletesSection) {
    WriteRaw(Ini, "[A]\na=1\nb=2\n\n[B]\nx=1\n; note\n\n[C]\nc=3\n");
    // Section and key are given in the opposite case to the file's, so deletion has to match names
    // as lookups do.
    ASSERT_TRUE(WritePrivateProfileString("a", "A", nullptr, Ini));
    EXPECT_EQ(ReadRaw(Ini), "[A]\nb=2\n\n[B]\nx=1\n; note\n\n[C]\nc=3\n");
    // The section goes as a whole, from its header to the next one, including its comment and the
    // blank lines around that comment.
    ASSERT_TRUE(WritePrivateProfileString("b", nullptr, nullptr, Ini));
    EXPECT_EQ(ReadRaw(Ini), "[A]\nb=2\n\n[C]\nc=3\n");
    EXPECT_EQ(GetPrivateProfileInt("B", "x", 9, Ini), 9u);

    // Deleting what is not there succeeds and leaves the file alone.
    EXPECT_TRUE(WritePrivateProfileString("A", "missing", nullptr, Ini));
    EXPECT_TRUE(WritePrivateProfileString("Missing", nullptr, nullptr, Ini));
    EXPECT_EQ(ReadRaw(Ini), "[A]\nb=2\n\n[C]\nc=3\n");

    // Adding the section again and deleting it does not pile up blank lines.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(WritePrivateProfileString("D", "d", "4", Ini));
        ASSERT_TRUE(WritePrivateProfileString("D", nullptr, nullptr, Ini));
    }
    EXPECT_EQ(ReadRaw(Ini), "[A]\nb=2\n\n[C]\nc=3\n");
}

TEST_F(ProfileTest, DeletingFromMissingFileCreatesNothing) {
    // There is nothing to delete, so this is a success, and it must not create the folder or an
    // empty file on the way.
    EXPECT_TRUE(WritePrivateProfileString("S", "k", nullptr, Ini));
    EXPECT_TRUE(WritePrivateProfileString("S", nullptr, nullptr, Ini));
    EXPECT_FALSE(Exists(m_home));
}

TEST_F(ProfileTest, EveryValueReadsBackAsWritten) {
    // Scrambled passwords can begin or end with any acceptable byte, and a typed
    // blank can survive the scramble; trimming must not change them.
    const char* values[] = {" lead",  "trail ", "  both  ",     "\"quoted\"", "'single'",  "\"",
                            "a\"b'c", "=[]=",   "\xA0\xFF\x91", "",           "semi;colon"};
    for (const char* value : values) {
        SCOPED_TRACE(std::string("value [") + value + "]");
        ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", "Password", value, Ini));
        // The default differs from every value in the list, so a stored empty value cannot be
        // mistaken for a missing key.
        EXPECT_EQ(ReadString("ScreenSaver", "Password", "<missing>"), value);
    }
}

TEST_F(ProfileTest, TextsThatWouldBreakTheFormatAreRefused) {
    WriteRaw(Ini, "[S]\nk=1\n");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Written as they are, these texts would read back as something else: a line break starts a
    // new line, "k=v" splits at its first equals sign, "[k]" looks like a header, ";k" like a
    // comment, a blank key trims to nothing, and "S]" closes its header early. A key without a
    // section has no place to go.
    const Case cases[] = {
        {"S", "k", "two\nlines"}, {"S", "k", "cr\rhere"}, {"S", "k=v", "1"}, {"S", "[k]", "1"},   {"S", ";k", "1"},
        {"S", "  ", "1"},         {"S]", "k", "1"},       {"S\n", "k", "1"}, {nullptr, "k", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key [") + (c.key ? c.key : "null") + "] value [" + c.value + "]");
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, Ini));
    }
    EXPECT_EQ(ReadRaw(Ini), "[S]\nk=1\n");
}

TEST_F(ProfileTest, FileNamesWithADirectoryPartAreRefused) {
    const char* names[] = {
        "../control.ini", "sub/control.ini", "/tmp/control.ini", "..", ".", "C:control.ini", "a\\b.ini", "",
        "bad\nname"};
    // The folder and the outside file really exist, so a name that got through would reach
    // something: reading "../control.ini" would give 1 instead of the default 5, and writing
    // "sub/control.ini" would create a file.
    std::filesystem::create_directories(m_home + "/sub");
    WriteRaw("../control.ini", "[S]\nk=1\n");  // home/../control.ini, outside the folder
    for (const char* name : names) {
        SCOPED_TRACE(std::string("name [") + name + "]");
        // A refused name gives an empty path. Drive letters and backslashes are refused too,
        // although POSIX allows both characters in a file name.
        EXPECT_EQ(platform::SettingsPath(name), "");
        EXPECT_EQ(GetPrivateProfileInt("S", "k", 5, name), 5u);
        EXPECT_EQ(ReadString("S", "k", "dflt", 256, name), "dflt");
        EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", name));
    }
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 5, nullptr), 5u);
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", nullptr));
    EXPECT_EQ(ReadRaw("../control.ini"), "[S]\nk=1\n");
    EXPECT_FALSE(Exists(m_home + "/sub/control.ini"));
}

TEST_F(ProfileTest, FileNamesAreTakenWithoutRegardToCase) {
    // The name is folded to lower case before the file is created, so on a file system that tells
    // case apart every spelling still leads to one file.
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "3", "CONTROL.INI"));
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 0, "control.ini"), 3u);
    EXPECT_EQ(platform::SettingsPath("Control.Ini"), PathOf("control.ini"));
    EXPECT_EQ(ReadRaw("control.ini"), "[S]\nk=3\n");
}

TEST_F(ProfileTest, NullKeyListsKeysAndNullSectionListsSections) {
    // "ONE" repeats "one" and [a] repeats [A]. A repeated name is listed once, in its first
    // spelling, and the keys of both [A] parts form one list, so "four" belongs to it.
    WriteRaw(Ini, "[A]\none=1\ntwo=2\nONE=3\n[b]\nthree=3\n[a]\nfour=4\n");
    char buffer[64];
    int16_t length = GetPrivateProfileString("A", nullptr, "", buffer, sizeof buffer, Ini);
    // The length counts the zero after each name but not the final one: 4 + 4 + 5 = 13 here, and
    // one more byte covers the closing zero.
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length) + 1), std::string("one\0two\0four\0", 14));
    length = GetPrivateProfileString(nullptr, nullptr, "", buffer, sizeof buffer, Ini);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length) + 1), std::string("A\0b\0", 5));

    // A list that does not fit is cut and still ends in two zeros.
    length = GetPrivateProfileString("A", nullptr, "", buffer, 7, Ini);
    // A cut list returns the capacity less 2: of 7 bytes, five hold "one", its zero and "t", and
    // two hold the closing zeros.
    EXPECT_EQ(length, 5);
    EXPECT_EQ(std::string(buffer, 7), std::string("one\0t\0\0", 7));
}

TEST_F(ProfileTest, GarbageFileReadsWhatItCanAndSurvivesAWrite) {
    std::string garbage;
    // The lengths are passed explicitly where a piece holds zero bytes, since a plain literal
    // would end at the first one. They must be recounted whenever such a text changes.
    garbage += std::string("\x01\x02\xFF\xFE binary\x7F\n", 13);
    garbage += "[Good]\n";
    garbage += "key=1\n";
    garbage += std::string("nul\0key=2\n", 10);
    garbage += std::string("value=abc\0def\n", 14);
    garbage += std::string(200000, 'x') + "\n";
    garbage += "=no key\n";
    garbage += "[Unclosed section\n";
    garbage += "hidden=3\n";
    garbage += std::string("\0\0\0[\xFF\n", 6);
    garbage += "[Good]\nsecond=4\n";
    garbage += std::string(3, '\0');
    WriteRaw(Ini, garbage);

    EXPECT_EQ(GetPrivateProfileInt("Good", "key", 0, Ini), 1u);
    EXPECT_EQ(GetPrivateProfileInt("Good", "second", 0, Ini), 4u) << "a repeated section is read as one";
    EXPECT_EQ(ReadString("Good", "value"), "abc") << "a value reads up to its NUL byte";
    // The zero byte is part of this key's name, so the line is found neither as "nul" nor as a
    // second "key".
    EXPECT_EQ(GetPrivateProfileInt("Good", "nul", 9, Ini), 9u);
    EXPECT_EQ(GetPrivateProfileInt("Unclosed section", "hidden", 9, Ini), 9u);
    EXPECT_EQ(GetPrivateProfileInt("Good", "hidden", 9, Ini), 9u)
        << "lines under an unclosed '[' do not fall into the section above";

    ASSERT_TRUE(WritePrivateProfileString("Good", "new", "5", Ini));
    // The new entry belongs after the last line of the first [Good] part. The unclosed bracket
    // ends that part, and the later [Good] is not chosen although lookups read both as one
    // section.
    size_t insertAt = garbage.find("=no key\n") + std::strlen("=no key\n");
    std::string expected = garbage.substr(0, insertAt) + "new=5\n" + garbage.substr(insertAt);
    EXPECT_TRUE(ReadRaw(Ini) == expected) << "every garbage byte stays where it was";
    EXPECT_EQ(GetPrivateProfileInt("Good", "new", 0, Ini), 5u);
}

TEST_F(ProfileTest, FileEndingInsideAnUnclosedSectionGetsTheNewSectionAfterIt) {
    WriteRaw(Ini, "[Open");
    // An unclosed bracket is no header, so the section counts as absent. The open line is ended
    // first, then come a blank line and the new section, all with LF because the file has no
    // ending to copy.
    ASSERT_TRUE(WritePrivateProfileString("Open", "k", "1", Ini));
    EXPECT_EQ(ReadRaw(Ini), "[Open\n\n[Open]\nk=1\n");
    EXPECT_EQ(GetPrivateProfileInt("Open", "k", 0, Ini), 1u);
}

TEST_F(ProfileTest, SettingsFolderIsTheApplicationsOwnOrDerivedFromItsName) {
    SavedVariable xdg("XDG_CONFIG_HOME");
    SavedVariable home("HOME");
    setenv("XDG_CONFIG_HOME", "/xdg", 1);
    setenv("HOME", "/home/user", 1);
    platform::Application application;
    application.name = "lumen";
    // A folder set explicitly wins over both environment variables.
    application.settingsFolder = "/srv/lumen";
    ASSERT_TRUE(platform::SetApplication(application));
    EXPECT_EQ(platform::SettingsFolder(), "/srv/lumen");
    EXPECT_EQ(platform::SettingsPath("control.ini"), "/srv/lumen/control.ini");
    application.settingsFolder.clear();
    ASSERT_TRUE(platform::SetApplication(application));
    EXPECT_EQ(platform::SettingsFolder(), "/xdg/lumen");
    // SetApplication is not called again before the next check, so the folder has to be worked out
    // from the environment at each request and not stored.
    setenv("XDG_CONFIG_HOME", "relative/xdg", 1);
    EXPECT_EQ(platform::SettingsFolder(), "/home/user/.config/lumen") << "a relative XDG_CONFIG_HOME is ignored";
    unsetenv("XDG_CONFIG_HOME");
    application.name = "other";
    ASSERT_TRUE(platform::SetApplication(application));
    EXPECT_EQ(platform::SettingsFolder(), "/home/user/.config/other");
}

TEST_F(ProfileTest, ApplicationNamesThatAreNoFolderNameAreRefused) {
    for (const char* name : {"", ".", "..", "a/b", "with space", "../up"}) {
        SCOPED_TRACE(name);
        platform::Application application;
        application.name = name;
        // The folder given here is usable, so the name alone causes the refusal, and the failed
        // call may not take over the folder either.
        application.settingsFolder = "/srv/elsewhere";
        EXPECT_FALSE(platform::SetApplication(application));
        EXPECT_EQ(platform::SettingsFolder(), m_home) << "the application stays as it was";
    }
}

TEST_F(ProfileTest, UnwritableFolderFailsTheWrite) {
    // A regular file where the folder should be: no user can create it.
    WriteRaw("blocker", "not a folder");
    UseSettingsFolder(PathOf("blocker/lumen"));
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "1", Ini));
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 6, Ini), 6u);
    EXPECT_EQ(ReadRaw("blocker"), "not a folder");
}

TEST_F(ProfileTest, SymbolicLinkKeepsPointingAtTheRewrittenFile) {
    std::filesystem::create_directories(m_root + "/elsewhere");
    std::filesystem::create_directories(m_home);
    {
        // The inner block closes the stream, which puts the text on disk before the profile is
        // written.
        std::ofstream target(m_root + "/elsewhere/shared.ini");
        target << "[S]\nk=1\n";
    }
    std::filesystem::create_symlink(m_root + "/elsewhere/shared.ini", PathOf(Ini));
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", Ini));
    // Renaming a new file over the link would replace the link itself and leave the shared file
    // with its old value. Unlike the lock, the profile may be a link and is followed.
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf(Ini)));
    EXPECT_EQ(ReadRaw(Ini), "[S]\nk=2\n");
}

// What the platform told the program, as the handler saw it.
std::vector<platform::ProfileProblem> toldProblems;
void KeepProblem(const platform::ProfileProblem& problem) { toldProblems.push_back(problem); }

// Collects the reports of one test. The handler is set after the base fixture is ready and removed
// before it is taken down, so reports from other tests do not end up in the list.
class ProfileProblemTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        toldProblems.clear();
        platform::SetProfileProblemHandler(KeepProblem);
    }
    void TearDown() override {
        platform::SetProfileProblemHandler(nullptr);
        ProfileTest::TearDown();
    }
};

TEST_F(ProfileTest, CarriageReturnLineFeedAndBothEndLines) {
    struct Case {
        const char* name;
        std::string ending;
    };
    for (const Case& c : {Case{"LF", "\n"}, Case{"CR", "\r"}, Case{"CR LF", "\r\n"}}) {
        SCOPED_TRACE(c.name);
        const std::string& e = c.ending;
        // The last line has no ending, so adding [C] has to complete "two=2" with the same ending
        // before the separating blank line.
        WriteRaw(Ini, "[A]" + e + "one=1" + e + "[ScreenSaver]" + e + "Password=kiC" + e + e + "[B]" + e + "two=2");
        EXPECT_EQ(GetPrivateProfileInt("A", "one", 0, Ini), 1u);
        EXPECT_EQ(ReadString("ScreenSaver", "Password"), "kiC") << "the value ends at the line end";
        EXPECT_EQ(GetPrivateProfileInt("B", "two", 0, Ini), 2u);
        EXPECT_EQ(GetPrivateProfileInt("A", "Password", 7, Ini), 7u) << "each section ends at the next header";

        ASSERT_TRUE(WritePrivateProfileString("A", "more", "3", Ini));
        ASSERT_TRUE(WritePrivateProfileString("C", "three", "3", Ini));
        EXPECT_EQ(ReadRaw(Ini), "[A]" + e + "one=1" + e + "more=3" + e + "[ScreenSaver]" + e + "Password=kiC" + e + e +
                                    "[B]" + e + "two=2" + e + e + "[C]" + e + "three=3" + e)
            << "new lines take the file's own line ending";
    }
    // Found by fuzzing: removing the line between a lone CR and a line feed, or
    // adding one there, must not join the two into one CR LF ending (the blank
    // line after would be lost).
    WriteRaw(Ini, "[]\r\vSc=4\n\n$W");
    ASSERT_TRUE(WritePrivateProfileString("", "sc", nullptr, Ini));
    EXPECT_EQ(ReadRaw(Ini), "[]\n\n$W") << "the header takes the removed line's ending";
    // The new line lands just before a blank line that is a bare LF. If it copied the lone CR of
    // the header, it would swallow that blank line, so it takes the CR LF of the line above.
    WriteRaw(Ini, "[S]\rk=1\r\n\n[T]\r");
    ASSERT_TRUE(WritePrivateProfileString("S", "new", "v", Ini));
    EXPECT_EQ(ReadRaw(Ini), "[S]\rk=1\r\nnew=v\r\n\n[T]\r");
    WriteRaw(Ini, "[A]\r[S]\rk=1\n\n");
    ASSERT_TRUE(WritePrivateProfileString("S", nullptr, nullptr, Ini));
    EXPECT_EQ(ReadRaw(Ini), "[A]\r");

    // Mixed endings: each line keeps its own; a lone CR before LF is one ending.
    WriteRaw(Ini, "[A]\r\rx=1\n\r\ny=2\r");
    EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, Ini), 1u);
    EXPECT_EQ(GetPrivateProfileInt("A", "y", 0, Ini), 2u);
    ASSERT_TRUE(WritePrivateProfileString("A", "x", "5", Ini));
    EXPECT_EQ(ReadRaw(Ini), "[A]\r\rx=5\n\r\ny=2\r");
}

TEST_F(ProfileProblemTest, FileAtTheLimitIsReadWholeAndOneOverItIsRefusedAndTold) {
    // The entry that matters comes last, where a partial read would miss it.
    const std::string head = "[ScreenSaver]\n";
    const std::string tail = "\n[ScreenSaver.Tarvolin]\nPWProtected=1\n";
    // Blank lines fill the gap so that head, padding and tail add up to exactly the limit.
    std::string full = head + std::string(platform::MaxProfileBytes - head.size() - tail.size(), '\n') + tail;
    ASSERT_EQ(full.size(), platform::MaxProfileBytes);
    WriteRaw(Ini, full);
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Tarvolin", "PWProtected", 0, Ini), 1u);
    EXPECT_TRUE(toldProblems.empty());
    EXPECT_FALSE(WritePrivateProfileString("ScreenSaver", "Password", "kiC", Ini))
        << "a write that would take the file past the limit is refused";
    ASSERT_EQ(toldProblems.size(), 1u);
    EXPECT_EQ(toldProblems[0].reason, "the file would become larger than 4 MiB");
    EXPECT_TRUE(ReadRaw(Ini) == full);
    // One digit replaces another, so the size does not grow. The limit applies to the resulting
    // file, and a full file can still be changed.
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver.Tarvolin", "PWProtected", "0", Ini));
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Tarvolin", "PWProtected", 1, Ini), 0u);
    toldProblems.clear();

    // The entry comes first and the filler takes the whole limit by itself, so the file is too
    // long by the length of its first two lines.
    std::string over = "[ScreenSaver.Tarvolin]\nPWProtected=1\n" + std::string(platform::MaxProfileBytes, ';');
    WriteRaw(Ini, over);
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Tarvolin", "PWProtected", 0, Ini), 0u)
        << "nothing of an oversized file is read, not even its first lines";
    // Repeats the read to show that the same problem is reported once, not per lookup; a write
    // problem is counted separately.
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Tarvolin", "PWProtected", 0, Ini), 0u);
    EXPECT_FALSE(WritePrivateProfileString("ScreenSaver", "Password", "kiC", Ini));
    EXPECT_TRUE(ReadRaw(Ini) == over);
    ASSERT_EQ(toldProblems.size(), 2u) << "one read problem (told once for two reads) and one write problem";
    EXPECT_EQ(toldProblems[0].path, PathOf(Ini));
    EXPECT_FALSE(toldProblems[0].writing);
    EXPECT_EQ(toldProblems[0].reason, "larger than 4 MiB");
    EXPECT_TRUE(toldProblems[1].writing);
    EXPECT_EQ(platform::DescribeProfileProblem(toldProblems[0]),
              "cannot read " + PathOf(Ini) + ": larger than 4 MiB; it counts as missing");
}

TEST_F(ProfileProblemTest, UnreadableFileCountsAsMissingAndIsTold) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        const char* reason;
    };
    const Case cases[] = {
        {"folder", [](const std::string& path) { std::filesystem::create_directory(path); }, "a folder, not a file"},
        {"FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "not a regular file"},
        {"link to /dev/null", [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); },
         "not a regular file"},
        {"no read permission",
         [](const std::string& path) {
             std::ofstream(path) << "[ScreenSaver.Tarvolin]\nPWProtected=1\n";
             // Writing is allowed but reading is not. The write still has to fail, because the
             // other lines could not be carried over.
             chmod(path.c_str(), 0200);
         },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "no read permission" && geteuid() == 0) continue;  // root reads anything
        std::filesystem::create_directories(m_home);
        // The previous case may have left a folder, a FIFO or a link here; a link is removed
        // without touching its target.
        std::filesystem::remove_all(PathOf(Ini));
        toldProblems.clear();
        c.make(PathOf(Ini));
        EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Tarvolin", "PWProtected", 0, Ini), 0u);
        EXPECT_FALSE(WritePrivateProfileString("ScreenSaver", "Password", "kiC", Ini));
        ASSERT_EQ(toldProblems.size(), 2u);
        EXPECT_EQ(toldProblems[0].reason, c.reason);
        EXPECT_FALSE(toldProblems[0].writing);
        EXPECT_EQ(toldProblems[1].reason, c.reason) << "the write tells the real reason too";
        EXPECT_TRUE(toldProblems[1].writing);
        // Without this the next case's read problem could be held back as already told. The
        // handler from SetUp has to survive the reset, since the loop does not set it again.
        platform::testing::ResetKernel();  // a new run tells its problems afresh
    }
}

TEST_F(ProfileProblemTest, ReadOnlyFileIsToldAsReadOnly) {
    WriteRaw(Ini, "[S]\nk=1\n");
    // The owner can still read the file, so the only report is the one about writing.
    chmod(PathOf(Ini).c_str(), 0400);
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", Ini));
    ASSERT_EQ(toldProblems.size(), 1u);
    EXPECT_EQ(toldProblems[0].reason, "the file is read-only");
    EXPECT_EQ(platform::DescribeProfileProblem(toldProblems[0]),
              "cannot write " + PathOf(Ini) + ": the file is read-only; it was not changed");
}

TEST_F(ProfileTest, LongSectionsAndManyLinesReadAndWriteInOnePass) {
    // Half a million blank lines inside the section that is read and written:
    // a lookup that searched the section's end again on every line would not
    // finish here (the benchmark measures the cost).
    std::string file = "[ScreenSaver.Tarvolin]\n" + std::string(500000, '\n') + "Tarvtype=3\n";
    WriteRaw(Ini, file);
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Tarvolin", "Tarvtype", 0, Ini), 3u);
    // The order matters: the new entry goes after "Tarvtype=3", the last non-blank line. With that
    // line deleted first, it would land above the half million blank lines.
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver.Tarvolin", "PWProtected", "1", Ini));
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver.Tarvolin", "Tarvtype", nullptr, Ini));
    EXPECT_EQ(ReadRaw(Ini), "[ScreenSaver.Tarvolin]\n" + std::string(500000, '\n') + "PWProtected=1\n");
}

TEST_F(ProfileTest, AnOverriddenEntryIsReadButNeverWritten) {
    const std::string before = "[ScreenSaver.Lanterna]\nShowtype=2\nPWProtected=1\n";
    WriteRaw(Ini, before);
    // The override says 4 and the file 2, so each later answer shows which of the two was read.
    ASSERT_TRUE(platform::OverrideProfileEntry("CONTROL.INI", "ScreenSaver.Lanterna", "Showtype", "4"));
    EXPECT_EQ(GetPrivateProfileInt("screensaver.lanterna", "SHOWTYPE", 0, Ini), 4u) << "names match without case";
    EXPECT_EQ(ReadString("ScreenSaver.Lanterna", "Showtype"), "4");
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Lanterna", "PWProtected", 0, Ini), 1u) << "other keys read the file";
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Lanterna", "Showtype", 0, "other.ini"), 0u) << "other files too";
    EXPECT_EQ(ReadRaw(Ini), before) << "reading an override writes nothing";

    // A write of another key keeps the file's own value of the overridden one.
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver.Lanterna", "PWProtected", "0", Ini));
    EXPECT_EQ(ReadRaw(Ini), "[ScreenSaver.Lanterna]\nShowtype=2\nPWProtected=0\n");

    // Refused like a write: an invalid file name, section or value.
    EXPECT_FALSE(platform::OverrideProfileEntry("../control.ini", "ScreenSaver.Lanterna", "Showtype", "1"));
    EXPECT_FALSE(platform::OverrideProfileEntry(Ini, "Bad]Section", "Showtype", "1"));
    EXPECT_FALSE(platform::OverrideProfileEntry(Ini, "ScreenSaver.Lanterna", "Showtype", "1\n2"));

    // The override lasts until the KERNEL shuts down.
    platform::testing::ResetKernel();
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Lanterna", "Showtype", 0, Ini), 2u);
}
