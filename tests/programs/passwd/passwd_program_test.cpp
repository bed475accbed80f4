// tarvo-passwd as an administrator runs it: the built program, with a settings
// folder of its own, the password fed through a pipe or typed at a terminal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Starts the built program in a child process for each step and judges it by its exit code, the
// bytes left in control.ini and the text it prints. PasswdProgram gives each test a temporary
// folder, with m_home as a path below it that does not exist until the test or the program makes
// it. Run feeds input through a pipe, waits for the end and reads the output back from files in
// that folder. PasswdAtTerminal shares those folders but talks to the program on a
// pseudo-terminal, in the order Start, WaitFor, Type, Finish.
struct RunResult {
    int exitCode{-1};
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, so a missing file and an empty one look
// the same here; IniExists tells them apart. Binary mode keeps bytes such as CR and 0xE9 as they
// are stored.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole content but makes no folders: the parent must exist already, which is why
// tests create m_home first.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Reaps the child and folds both ways of ending into one number: the exit code itself, or 128 plus
// the signal, as shells do. A child ended by SIGINT (2) gives 130. The wait has no time limit.
int ExitCodeOf(pid_t child) {
    int status = 0;
    // A signal that arrives during the wait makes waitpid fail with EINTR while the child still
    // runs, so the call is repeated.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class PasswdProgram : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tarvo-passwd-XXXXXX";
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable
        // array and not a string literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        // Only named, not created: tests that run set straight away also show that the program
        // makes its settings folder itself.
        m_home = m_root + "/home";
    }
    void TearDown() override {
        // The error_code overloads do not throw for a missing path; many tests end without a home
        // folder.
        std::error_code ignored;
        // A test may have taken the write permission off this folder, and its entries could not be
        // deleted until the owner has it back.
        std::filesystem::permissions(m_home, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(m_root, ignored);
    }

    // Runs the program with args, input on a pipe, TARVO_HOME = home.
    RunResult Run(const std::vector<std::string>& args, const std::string& input) const {
        return Run(args, input, m_home);
    }

    // Output goes to files and not to pipes, so the child cannot block on output while the parent
    // is still writing input or waiting. Both files are truncated by the next run; the result
    // holds its own copy of their text.
    RunResult Run(const std::vector<std::string>& args, const std::string& input, const std::string& home,
                  bool asNobody = false) const {
        const std::string outPath = m_root + "/out.txt";
        const std::string errPath = m_root + "/err.txt";
        int toChild[2];
        // The default result carries exit code -1, which no real run can produce, so the caller's
        // expectation fails.
        if (pipe(toChild) != 0) return {};
        const pid_t child = fork();
        if (child == 0) {
            dup2(toChild[0], STDIN_FILENO);
            close(toChild[0]);
            // The child must give up its copy of the write end, or it would hold its own input
            // open and never see the end of it.
            close(toChild[1]);
            StartProgram(args, home, outPath, errPath, asNobody);
        }
        close(toChild[0]);
        // Small inputs fit the pipe; a reader that stops early must not kill us.
        signal(SIGPIPE, SIG_IGN);
        (void)!write(toChild[1], input.data(), input.size());
        // Has to come before the wait: input without a line ending, such as "tarvolin 1993" or
        // nothing at all, is complete for the program only when the last write end is closed.
        close(toChild[1]);
        RunResult result;
        result.exitCode = ExitCodeOf(child);
        result.out = ReadFile(outPath);
        result.err = ReadFile(errPath);
        return result;
    }

    // In the child: output to files, the settings folder, then the program.
    [[noreturn]] static void StartProgram(const std::vector<std::string>& args, const std::string& home,
                                          const std::string& outPath, const std::string& errPath,
                                          bool asNobody = false) {
        // Opened before any change of user: the folder may belong to root, and descriptors that
        // are already open stay usable after the switch to nobody.
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // The group goes first, because after setuid the process no longer has the right to change
        // its group. Exit code 126 marks a failed switch.
        if (asNobody && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
        setenv("TARVO_HOME", home.c_str(), 1);
        std::vector<char*> argv;
        static std::string program = TARVO_PASSWD;
        argv.push_back(program.data());
        // execv takes pointers to non-const char but does not change the strings, so the cast is
        // enough and no copies are needed.
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers
        // inherited from the test process, which would otherwise run or be flushed a second time
        // in the child.
        _exit(127);
    }

    std::string Ini() const { return ReadFile(m_home + "/control.ini"); }
    bool IniExists() const { return std::filesystem::exists(m_home + "/control.ini"); }

    std::string m_root;
    std::string m_home;
};

TEST_F(PasswdProgram, SetAbcStoresTheWorkedExample) {
    const RunResult set = Run({"set"}, "abc\n");
    EXPECT_EQ(set.exitCode, 0) << set.err;
    EXPECT_EQ(Ini(), "[ScreenSaver]\nPassword=kiC\n");
    // The message names the file that was written, while the password must stay out of both output
    // streams.
    EXPECT_NE(set.err.find(m_home + "/control.ini"), std::string::npos) << set.err;
    EXPECT_EQ(set.err.find("abc"), std::string::npos);
    EXPECT_EQ(set.out, "");
}

TEST_F(PasswdProgram, SetThenCheckRoundTrips) {
    ASSERT_EQ(Run({"set"}, "Tarvolin 1993\n").exitCode, 0);
    struct Case {
        const char* typed;
        int exitCode;
    };
    // Exit code 0 means the password matches and 1 that it does not. A shortened password and an
    // empty line are ordinary mismatches here, not refusals.
    const Case cases[] = {
        {"Tarvolin 1993\n", 0}, {"TARVOLIN 1993\n", 0},  // letters without regard to case, as the prompt takes them
        {"tarvolin 1993", 0},                            // no line ending at the end of the input
        {"Tarvolin 1994\n", 1}, {"Tarvolin\n", 1},      {"\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const RunResult check = Run({"check"}, c.typed);
        EXPECT_EQ(check.exitCode, c.exitCode) << check.err;
        // Searching without the first letter finds "Tarvolin" and "tarvolin" alike, and the
        // settings path, which holds "tarvo-passwd", cannot match it.
        EXPECT_EQ(check.err.find("arvolin"), std::string::npos) << check.err;
    }
}

TEST_F(PasswdProgram, SetTakesTheFirstLineOnlyAndDropsItsLineEnding) {
    struct Case {
        const char* input;
        const char* ini;
    };
    // The cases share one settings file, so each set also has to replace the entry of the case
    // before. The third is exactly at the limit of 20. The accented ones are stored as one byte a
    // character: "café" comes in as five bytes and leaves four after the equals sign.
    const Case cases[] = {
        {"abc\r\n", "[ScreenSaver]\nPassword=kiC\n"},
        {"abc\nsomething else\n", "[ScreenSaver]\nPassword=kiC\n"},
        {"abcdefghijklmnopqrst\n", "[ScreenSaver]\nPassword=ABCDEFGOUJKLMNUPQl>m\n"},  // 20 characters
        {"caf\xC3\xA9\n", "[ScreenSaver]\nPassword=i\xE0\xCC\xA3\n"},                  // CAFÉ scrambled
        {"\xE2\x82\xACuro\n", "[ScreenSaver]\nPassword=Q\xFF`\xC8\n"},                 // €URO scrambled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const RunResult set = Run({"set"}, c.input);
        EXPECT_EQ(set.exitCode, 0) << set.err;
        EXPECT_EQ(Ini(), c.ini);
    }
}

// An endless line is refused at its 21st character: the program reads no
// further (the offset of the input file shows how far it got) and says why.
TEST_F(PasswdProgram, OverlongLineIsRefusedAtItsTwentyFirstCharacter) {
    struct Case {
        const char* name;
        std::string line;
        off_t read;  // bytes taken from the input
    };
    const std::string euros = [] {
        std::string text;
        for (int i = 0; i < 20; ++i) text += "\xE2\x82\xAC";
        return text;
    }();
    // The limit counts characters, not bytes: twenty euro signs take 60 bytes and are still
    // allowed, so the refusal comes with byte 61. An exact offset also means that the program does
    // not read ahead; a buffered read would move it further.
    const Case cases[] = {
        {"a megabyte", std::string(1000000, 'x') + "\n", 21},
        {"21 characters", std::string(21, 'x') + "\n", 21},
        {"20 three-byte characters and one more", euros + "x\n", 61},
    };
    const std::string inputPath = m_root + "/input.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(inputPath, c.line);
        const int input = open(inputPath.c_str(), O_RDONLY);
        ASSERT_GE(input, 0);
        const pid_t child = fork();
        if (child == 0) {
            dup2(input, STDIN_FILENO);
            // StartProgram does not return, so the child never reaches the expectations below.
            StartProgram({"set"}, m_home, m_root + "/out.txt", m_root + "/err.txt");
        }
        EXPECT_EQ(ExitCodeOf(child), 2);
        // fork and dup2 share one open file description, and with it one file offset. What the
        // child read therefore shows up as the position of the parent's descriptor.
        EXPECT_EQ(lseek(input, 0, SEEK_CUR), c.read);
        close(input);
        EXPECT_NE(ReadFile(m_root + "/err.txt").find("longer than 20 characters"), std::string::npos);
        EXPECT_FALSE(IniExists());
    }
}

TEST_F(PasswdProgram, SetKeepsEveryOtherLineOfTheFile) {
    std::filesystem::create_directories(m_home);
    WriteFile(m_home + "/control.ini",
              "; desktop\n[ScreenSaver.Tarvolin]\nPWProtected=1\nTarvtype=2\n\n[ScreenSaver]\nPassword=old\n");
    const RunResult set = Run({"set"}, "abc\n");
    EXPECT_EQ(set.exitCode, 0) << set.err;
    // Only the Password line differs from what was written before. The section
    // [ScreenSaver.Tarvolin] comes first and its name starts the same way, so a loose match on the
    // section name would put the entry in the wrong place.
    EXPECT_EQ(Ini(), "; desktop\n[ScreenSaver.Tarvolin]\nPWProtected=1\nTarvtype=2\n\n[ScreenSaver]\nPassword=kiC\n");
    // Protection is on, so there is nothing to point out about it.
    EXPECT_EQ(set.err.find("protection is off"), std::string::npos) << set.err;
}

TEST_F(PasswdProgram, SetPointsOutThatProtectionIsOff) {
    // No settings file exists yet, so there is no PWProtected entry, and that counts as off.
    const RunResult set = Run({"set"}, "abc\n");
    EXPECT_NE(set.err.find("protection is off"), std::string::npos) << set.err;
}

TEST_F(PasswdProgram, RefusedPasswordsExitTwoAndChangeNothing) {
    std::filesystem::create_directories(m_home);
    const std::string before = "[ScreenSaver]\nPassword=kiC\n";
    struct Case {
        std::string input;
        const char* why;
    };
    // Each case pairs the input with a fragment of the reason expected for it. In "sec\xE9t" the
    // byte E9 opens a three-byte UTF-8 sequence that the letter t cannot continue. The last two
    // differ: a line that is empty, and an input that ends before there is a line.
    const Case cases[] = {
        {"abcdefghijklmnopqrstu\n", "longer than 20"},
        {std::string(5000, 'y') + "\n", "longer than 20"},
        {"smile\xF0\x9F\x98\x80\n", "Windows-1252"},
        {"\xC4\x80\xC4\x81\n", "Windows-1252"},
        {"tab\tbed\n", "control character"},
        {"sec\xE9t\n", "UTF-8"},
        {"\n", "empty"},
        {"", "no password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Written afresh for every case, so damage done by one refusal cannot carry over into the
        // next.
        WriteFile(m_home + "/control.ini", before);
        const RunResult set = Run({"set"}, c.input);
        EXPECT_EQ(set.exitCode, 2);
        EXPECT_NE(set.err.find(c.why), std::string::npos) << set.err;
        EXPECT_EQ(Ini(), before);
        EXPECT_EQ(set.err.find("abcdefghijklmnopqrstu"), std::string::npos);
        EXPECT_EQ(set.err.find("smile"), std::string::npos);
    }
    // check refuses the same input the same way.
    const RunResult check = Run({"check"}, "abcdefghijklmnopqrstu\n");
    EXPECT_EQ(check.exitCode, 2);
}

TEST_F(PasswdProgram, PasswordOnTheCommandLineIsRefusedAndNotRepeated) {
    // An empty command line is refused as well, and "--" does not open a way to pass the password
    // as an argument.
    const std::vector<std::vector<std::string>> commandLines = {
        {"set", "hunter2"}, {"hunter2"}, {"check", "hunter2"}, {}, {"set", "--", "hunter2"},
    };
    for (const auto& args : commandLines) {
        SCOPED_TRACE(args.size());
        const RunResult run = Run(args, "abc\n");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err.find("hunter2"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("hunter2"), std::string::npos);
        // A valid password was waiting on the pipe, so a program that merely ignored the extra
        // argument would have created the file.
        EXPECT_FALSE(IniExists());
    }
}

TEST_F(PasswdProgram, UnwritableSettingsFolderExitsThreeNamingThePath) {
    // A settings folder below a plain file cannot be made, whoever runs the test.
    const std::string blocker = m_root + "/plain-file";
    WriteFile(blocker, "not a folder\n");
    const std::string home = blocker + "/tarvo";
    for (const char* command : {"set", "clear"}) {
        SCOPED_TRACE(command);
        const RunResult run = Run({command}, "abc\n", home);
        EXPECT_EQ(run.exitCode, 3);
        // The full path is expected although neither the file nor its folder could ever exist.
        EXPECT_NE(run.err.find(home + "/control.ini"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Not a directory"), std::string::npos) << run.err;
    }
}

TEST_F(PasswdProgram, ReadOnlySettingsFolderExitsThreeWithTheReason) {
    // Permissions do not stop the superuser, so then the program runs as nobody.
    std::filesystem::create_directories(m_home);
    // Must be written before the folder loses its write permission.
    WriteFile(m_home + "/control.ini", "[ScreenSaver]\nPassword=kiC\n");
    // Without write permission on the folder no file can be created, renamed or removed in it,
    // whatever the mode of control.ini itself.
    chmod(m_home.c_str(), 0555);
    // mkdtemp makes the folder with mode 0700. Nobody could not pass through it to the home
    // folder, and the run would fail for a different reason than the one tested.
    chmod(m_root.c_str(), 0755);
    const bool asNobody = geteuid() == 0;
    const RunResult run = Run({"set"}, "other\n", m_home, asNobody);
    // These are StartProgram's own codes: 126 when the change of user fails, 127 when the program
    // cannot be started, for instance because nobody may not enter the build folder. Neither says
    // anything about the program.
    if (asNobody && (run.exitCode == 126 || run.exitCode == 127))
        GTEST_SKIP() << "the program cannot be run as nobody from this build folder";
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find(m_home + "/control.ini"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
    EXPECT_EQ(Ini(), "[ScreenSaver]\nPassword=kiC\n");
}

TEST_F(PasswdProgram, CheckOfASettingsFileThatCannotBeReadExitsThree) {
    // A folder where the file should be: every check would otherwise compare
    // against the empty password.
    std::filesystem::create_directories(m_home + "/control.ini");
    // With no settings file this same input matches and exits 0, so code 3 shows that a failed
    // read is not taken for a missing file.
    const RunResult run = Run({"check"}, "\n");
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find(m_home + "/control.ini"), std::string::npos) << run.err;
}

TEST_F(PasswdProgram, SettingsFilesThatCannotBeWrittenGiveTheRealReason) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
        const char* reason;
    };
    const Case cases[] = {
        {"read-only file",
         [](const std::string& path) {
             WriteFile(path, "[ScreenSaver]\nPassword=kiC\n");
             // There is no exception for the superuser here, whom mode 0400 does not stop from
             // writing, so the refusal has to hold for root too.
             chmod(path.c_str(), 0400);
         },
         "the file is read-only"},
        {"FIFO", [](const std::string& path) { mkfifo(path.c_str(), 0600); }, "not a regular file"},
        {"link to /dev/null", [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all deletes a symbolic link itself and does not follow it, so /dev/null is left
        // alone between cases.
        std::filesystem::remove_all(m_home);
        std::filesystem::create_directories(m_home);
        c.make(m_home + "/control.ini");
        // clear runs against what set left behind. If set had replaced the file with a regular
        // one, clear would succeed and the case would fail.
        for (const char* command : {"set", "clear"}) {
            // Opening a FIFO for writing can wait until a reader appears, and Run waits without a
            // limit, so a program that did so would hang the test instead of failing it.
            const RunResult run = Run({command}, "other\n");
            EXPECT_EQ(run.exitCode, 3) << command;
            // Path and reason are searched as one string, which fixes their order and the colon
            // between them.
            EXPECT_NE(run.err.find(m_home + "/control.ini: " + std::string(c.reason)), std::string::npos) << run.err;
            EXPECT_EQ(run.err.find("File exists"), std::string::npos) << run.err;
        }
    }
}

TEST_F(PasswdProgram, CheckReadsCarriageReturnFilesAndRefusesOversizedOnes) {
    std::filesystem::create_directories(m_home);
    // "abc" scrambles to "kiC"; lines ended by CR alone.
    WriteFile(m_home + "/control.ini", "[ScreenSaver.Tarvolin]\rPWProtected=1\r[ScreenSaver]\rPassword=kiC\r");
    EXPECT_EQ(Run({"check"}, "abc\n").exitCode, 0);
    // This is the half that proves the entry was found: had the whole file been taken for one
    // line, the stored password would seem empty and the empty input would match.
    EXPECT_EQ(Run({"check"}, "\n").exitCode, 1);

    // Past 4 MiB the password entry would not be seen: the file is refused.
    std::string big(5 * 1024 * 1024, '\n');
    // The entry sits after 5,242,880 line breaks, beyond the limit of 4,194,304 bytes. A reader
    // that just stopped at the limit would see no password and accept the empty line sent below.
    big += "[ScreenSaver]\nPassword=kiC\n";
    WriteFile(m_home + "/control.ini", big);
    const RunResult check = Run({"check"}, "\n");
    EXPECT_EQ(check.exitCode, 3) << check.err;
    EXPECT_NE(check.err.find("larger than 4 MiB"), std::string::npos) << check.err;
}

TEST_F(PasswdProgram, ClearStoresTheEmptyPassword) {
    ASSERT_EQ(Run({"set"}, "abc\n").exitCode, 0);
    const RunResult clear = Run({"clear"}, "");
    EXPECT_EQ(clear.exitCode, 0) << clear.err;
    // The key stays with nothing after the equals sign. From then on an empty line matches, and
    // the old password does not.
    EXPECT_EQ(Ini(), "[ScreenSaver]\nPassword=\n");
    EXPECT_EQ(Run({"check"}, "\n").exitCode, 0);
    EXPECT_EQ(Run({"check"}, "abc\n").exitCode, 1);
}

// A check changes nothing anyway: a refused password is reported as not checked.
TEST_F(PasswdProgram, CheckOfARefusedPasswordSaysItWasNotChecked) {
    ASSERT_EQ(Run({"set"}, "abc\n").exitCode, 0);
    const RunResult check = Run({"check"}, "abcdefghijklmnopqrstu\n");
    EXPECT_EQ(check.exitCode, 2);
    // The whole ending is compared, since check and set share the refusal but not what follows
    // from it.
    EXPECT_NE(check.err.find("longer than 20 characters; it was not checked."), std::string::npos) << check.err;
    EXPECT_EQ(check.err.find("changed"), std::string::npos) << check.err;
}

TEST_F(PasswdProgram, CheckWithoutASettingsFileMatchesOnlyTheEmptyPassword) {
    EXPECT_EQ(Run({"check"}, "abc\n").exitCode, 1);
    EXPECT_EQ(Run({"check"}, "\n").exitCode, 0);
    // A check must not leave a settings file behind, even when it finds none.
    EXPECT_FALSE(IniExists());
}

TEST_F(PasswdProgram, HelpExplainsTheCommandsAndTheSettingsFile) {
    const RunResult help = Run({"--help"}, "");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* text : {"set", "check", "clear", "20 characters", "Windows-1252", "TARVO_HOME"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(help.out.find(text), std::string::npos) << help.out;
    }
    // Help shows the path that is in effect for this run, taken from TARVO_HOME, and prints it on
    // standard output.
    EXPECT_NE(help.out.find(m_home + "/control.ini"), std::string::npos) << help.out;
    EXPECT_FALSE(IniExists());
}

// ---- At a terminal ------------------------------------------------------------

// The program on a pseudo-terminal as its standard input (and controlling
// terminal); standard error on a pipe, so the test can wait for each prompt.
class PasswdAtTerminal : public PasswdProgram {
protected:
    // One run at the terminal. The -1 values mark what was not opened, and a child of -1 tells the
    // test that Start failed. The session holds both descriptors until Finish closes them. errText
    // and echoed only grow, so the final checks cover everything shown since the start.
    struct Session {
        pid_t child{-1};
        int master{-1};
        int err{-1};
        std::string errText;
        std::string echoed;
        bool echoAfter{false};  // the terminal's echo once the program has ended
    };

    // openpty yields two ends: the slave becomes the program's terminal, and the master stays here
    // as keyboard and screen. The child has its own setup because StartProgram sends standard
    // error to a file, where the test could not wait for a prompt.
    Session Start(const std::string& command) {
        Session s;
        int slave = -1;
        if (openpty(&s.master, &slave, nullptr, nullptr, nullptr) != 0) return s;
        int errPipe[2];
        if (pipe(errPipe) != 0) return s;
        s.child = fork();
        if (s.child == 0) {
            // Only a session leader without a controlling terminal can take one, so setsid has to
            // come before TIOCSCTTY.
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            dup2(slave, STDIN_FILENO);
            int out = open("/dev/null", O_WRONLY);
            dup2(out, STDOUT_FILENO);
            dup2(errPipe[1], STDERR_FILENO);
            close(slave);
            close(s.master);
            close(errPipe[0]);
            close(errPipe[1]);
            setenv("TARVO_HOME", m_home.c_str(), 1);
            static std::string program = TARVO_PASSWD;
            std::string arg = command;
            char* argv[] = {program.data(), arg.data(), nullptr};
            execv(program.c_str(), argv);
            _exit(127);
        }
        close(slave);
        // While the parent held this write end, reads of standard error would never report the
        // end, and both WaitFor and the last loop in Finish depend on that.
        close(errPipe[1]);
        s.err = errPipe[0];
        return s;
    }

    // Reads standard error until it holds text; the echo is off by then, since
    // the program turns it off before it prompts. False after 10 s of silence.
    static bool WaitFor(Session& s, const std::string& text) {
        // The text already read is not cleared, so each prompt waited for must differ from the
        // earlier ones. "New password: " and "Retype new password: " do, by the capital N.
        while (s.errText.find(text) == std::string::npos) {
            pollfd fds[2] = {{s.err, POLLIN, 0}, {s.master, POLLIN, 0}};
            // The limit applies to each poll, so it starts again whenever something arrives.
            if (poll(fds, 2, 10'000) <= 0) return false;
            char buffer[256];
            // The terminal is read along with the prompts, so any echo ends up in echoed for the
            // test to inspect.
            if (fds[1].revents & POLLIN) {
                const ssize_t got = read(s.master, buffer, sizeof buffer);
                if (got > 0) s.echoed.append(buffer, static_cast<size_t>(got));
            }
            // When the program ends, the pipe reports POLLHUP. The read then delivers what is left
            // and after that 0, which ends the wait with false instead of looping.
            if (fds[0].revents & (POLLIN | POLLHUP)) {
                const ssize_t got = read(s.err, buffer, sizeof buffer);
                if (got <= 0) return false;
                s.errText.append(buffer, static_cast<size_t>(got));
            }
        }
        return true;
    }

    // Bytes written to the master arrive as keystrokes, and the line feed completes the line. Call
    // it after WaitFor has seen the prompt: anything typed while the echo is still on would show
    // up in echoed.
    static void Type(Session& s, const std::string& text) { (void)!write(s.master, text.data(), text.size()); }

    // Waits for the end, collecting what the terminal showed.
    static int Finish(Session& s) {
        const int code = ExitCodeOf(s.child);
        char buffer[256];
        // Without this the read loop would wait for more output once the buffer is empty; now read
        // fails and the loop ends.
        fcntl(s.master, F_SETFL, O_NONBLOCK);
        for (ssize_t got; (got = read(s.master, buffer, sizeof buffer)) > 0;)
            s.echoed.append(buffer, static_cast<size_t>(got));
        for (ssize_t got; (got = read(s.err, buffer, sizeof buffer)) > 0;)
            s.errText.append(buffer, static_cast<size_t>(got));
        termios after{};
        // The settings belong to the pseudo-terminal and outlast the program, but they have to be
        // read before the master is closed. If they cannot be read, echoAfter is false.
        s.echoAfter = tcgetattr(s.master, &after) == 0 && (after.c_lflag & ECHO) != 0;
        close(s.master);
        close(s.err);
        return code;
    }
};

TEST_F(PasswdAtTerminal, SetAsksTwiceWithoutEchoThenCheckMatches) {
    Session s = Start("set");
    ASSERT_GT(s.child, 0);
    ASSERT_TRUE(WaitFor(s, "New password: "));
    Type(s, "Sesame\n");
    ASSERT_TRUE(WaitFor(s, "Retype new password: "));
    Type(s, "sesame\n");  // compared without regard to case, as the dialog does
    EXPECT_EQ(Finish(s), 0) << s.errText;
    // Leaving out the first letter covers both spellings typed above, "Sesame" and "sesame".
    EXPECT_EQ(s.echoed.find("esame"), std::string::npos) << s.echoed;
    EXPECT_EQ(s.errText.find("esame"), std::string::npos) << s.errText;

    Session c = Start("check");
    ASSERT_GT(c.child, 0);
    ASSERT_TRUE(WaitFor(c, "Password: "));
    Type(c, "SESAME\n");
    EXPECT_EQ(Finish(c), 0) << c.errText;
    EXPECT_EQ(c.echoed.find("SESAME"), std::string::npos) << c.echoed;
}

TEST_F(PasswdAtTerminal, RetypedPasswordThatDiffersChangesNothing) {
    Session s = Start("set");
    ASSERT_GT(s.child, 0);
    ASSERT_TRUE(WaitFor(s, "New password: "));
    Type(s, "sesame\n");
    ASSERT_TRUE(WaitFor(s, "Retype new password: "));
    // One letter differs, n for m, so this is a real mismatch and not one of case, which would be
    // accepted.
    Type(s, "sesane\n");
    EXPECT_EQ(Finish(s), 2);
    EXPECT_NE(s.errText.find("do not match"), std::string::npos) << s.errText;
    EXPECT_FALSE(IniExists());
}

TEST_F(PasswdAtTerminal, EchoComesBackAfterAnswerAndAfterInterrupt) {
    Session answered = Start("check");
    ASSERT_GT(answered.child, 0);
    ASSERT_TRUE(WaitFor(answered, "Password: "));
    Type(answered, "x\n");
    // Without a settings file "x" matches nothing, so the code is 1. The echo has to come back
    // after a failed check too.
    EXPECT_EQ(Finish(answered), 1);
    EXPECT_TRUE(answered.echoAfter);

    // Ctrl+C at the prompt: the program ends by the signal, the echo restored.
    Session interrupted = Start("set");
    ASSERT_GT(interrupted.child, 0);
    ASSERT_TRUE(WaitFor(interrupted, "New password: "));
    // The signal goes straight to the process, so the test does not depend on how the terminal
    // handles the key.
    kill(interrupted.child, SIGINT);
    EXPECT_EQ(Finish(interrupted), 128 + SIGINT);
    EXPECT_TRUE(interrupted.echoAfter);
    EXPECT_FALSE(IniExists());
}

}  // namespace
