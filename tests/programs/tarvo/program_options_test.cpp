// tarvo's own options in front of the module's command line: what stays the
// module's, what is the display-hack mode, and what is refused with a reason.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "program_options.h"

namespace {

using platform::ColorMode;
using tarvo::ProgramEnvironment;
using tarvo::ProgramRequest;
using tarvo::RunKind;

// Most tests here call the option reader directly and check which kind of run it picks: the
// module's command line passed on, help, version, hack mode with its settings, or an error with a
// reason. Read puts the program's name in front as argv[0], so that a test lists only the user's
// arguments, and the environment comes in as a plain value that each test fills as it needs. The
// last test instead starts the built programs through RunCommand, to see their real output and
// exit codes.
ProgramRequest Read(std::vector<const char*> arguments, ProgramEnvironment environment = {}) {
    arguments.insert(arguments.begin(), "tarvo");
    return tarvo::ReadProgramRequest(static_cast<int>(arguments.size()), arguments.data(), environment);
}

// Runs a program with its output captured; the exit code and standard output.
std::pair<int, std::string> RunCommand(const std::string& command) {
    // The output is read to its end before pclose, so a program that prints more than the pipe
    // holds does not block while we wait for it.
    std::string out;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return {-1, out};
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not an exit code: an exit with 2 has to be unpacked by
    // WEXITSTATUS. A program ended by a signal has no exit code and gives -1, which no expected
    // code equals.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace

TEST(TarvoOptions, TheModulesCommandLineStaysAsItWas) {
    struct Case {
        std::vector<const char*> arguments;
        const char* commandLine;
    };
    // The module gets its words joined by single blanks, and no words give an empty line.
    // "-rooted" shows that an option's name must match whole, not just begin like -root.
    const Case cases[] = {
        {{}, ""},
        {{"/s"}, "/s"},
        {{"-S"}, "-S"},
        {{"/c"}, "/c"},
        {{"/s", "extra"}, "/s extra"},
        {{"--help", "x"}, "--help x"},  // not alone: the module's text
        {{"-h"}, "-h"},
        {{"/s", "-root"}, "/s -root"},  // hack options count only in front
        {{"-rooted"}, "-rooted"},
    };
    for (const Case& c : cases) {
        const ProgramRequest request = Read(c.arguments);
        EXPECT_EQ(request.kind, RunKind::Module) << c.commandLine;
        EXPECT_EQ(request.commandLine, c.commandLine);
    }
    // The daemon's variable does not take over a command line of the module.
    EXPECT_EQ(Read({"/c"}, ProgramEnvironment{"0x400001", {}}).kind, RunKind::Module);
}

TEST(TarvoOptions, HelpAndVersionStandAlone) {
    EXPECT_EQ(Read({"--help"}).kind, RunKind::Help);
    EXPECT_EQ(Read({"--version"}).kind, RunKind::Version);
    EXPECT_NE(std::string(tarvo::versionText).find(TARVO_VERSION), std::string::npos);
}

TEST(TarvoOptions, HackModeFindsItsWindowAndSettings) {
    ProgramRequest r = Read({"-window-id", "0x2a00007"});
    ASSERT_EQ(r.kind, RunKind::Hack) << r.error;
    EXPECT_EQ(r.hack.window, 0x2a00007u);
    EXPECT_FALSE(r.hack.root);
    EXPECT_EQ(r.hack.tarvtype, tarvo::NoSpeciesOption);
    // 0 can only mean that no scale was given, since -scale 0 itself is refused.
    EXPECT_EQ(r.hack.scale, 0);
    EXPECT_EQ(r.hack.mode, ColorMode::Colors256);

    // One dash or two, and a value after a blank or after '=', are all accepted. 44040199 is
    // 0x2a00007 in decimal, the same window as above.
    r = Read({"--window-id=44040199", "--species", "TRex", "-colors", "16", "-scale=3"});
    ASSERT_EQ(r.kind, RunKind::Hack) << r.error;
    EXPECT_EQ(r.hack.window, 44040199u);
    EXPECT_EQ(r.hack.tarvtype, 3);
    EXPECT_EQ(r.hack.mode, ColorMode::Colors16);
    EXPECT_EQ(r.hack.scale, 3);

    r = Read({"-root", "-species", "random"});
    ASSERT_EQ(r.kind, RunKind::Hack) << r.error;
    EXPECT_TRUE(r.hack.root);
    // Random is a real choice with the value 0, unlike NoSpeciesOption, which stands for no
    // -species at all.
    EXPECT_EQ(r.hack.tarvtype, 0);

    // The daemon's window wins over -root; -window-id wins over the daemon's window.
    const ProgramEnvironment daemon{"0x400001", {2, ColorMode::TrueColor}};
    r = Read({"--root"}, daemon);
    ASSERT_EQ(r.kind, RunKind::Hack) << r.error;
    EXPECT_EQ(r.hack.window, 0x400001u);
    EXPECT_FALSE(r.hack.root);
    EXPECT_EQ(r.hack.scale, 2) << "TARVO_SCALE counts when no -scale is given";
    EXPECT_EQ(r.hack.mode, ColorMode::TrueColor);
    EXPECT_EQ(Read({}, daemon).hack.window, 0x400001u) << "the variable alone is hack mode";
    // The id 77 is decimal here; a 0x prefix is what makes an id hexadecimal.
    EXPECT_EQ(Read({"-window-id", "77", "-scale", "1"}, daemon).hack.window, 77u);
    EXPECT_EQ(Read({"-window-id", "77", "-scale", "1"}, daemon).hack.scale, 1);
    EXPECT_EQ(Read({"-species", "pterosaur"}, daemon).hack.tarvtype, 4);
    // Blanks around the daemon's id, on either side, are no part of it.
    for (const char* spaced : {" 0x400001", "0x400001 ", "\t0x400001 \t"}) {
        SCOPED_TRACE(spaced);
        r = Read({}, ProgramEnvironment{spaced, {}});
        ASSERT_EQ(r.kind, RunKind::Hack) << r.error;
        EXPECT_EQ(r.hack.window, 0x400001u);
    }

    // The pacing: gentle unless -pacing or TARVO_PACING asks for the busy loop.
    EXPECT_FALSE(Read({"-root"}).hack.busyPacing);
    EXPECT_TRUE(Read({"-root", "-pacing", "busy"}).hack.busyPacing);
    // There is no daemon window in this environment, so the reads below need -root to be in hack
    // mode.
    const ProgramEnvironment busy{nullptr, {}, true};
    EXPECT_TRUE(Read({"-root"}, busy).hack.busyPacing) << "TARVO_PACING counts when no -pacing is given";
    // The option wins in this direction too: it can turn busy pacing off, not only on.
    EXPECT_FALSE(Read({"-root", "--pacing=gentle"}, busy).hack.busyPacing);
}

TEST(TarvoOptions, BadHackOptionsAreRefusedWithTheReason) {
    struct Case {
        std::vector<const char*> arguments;
        ProgramEnvironment environment;
        const char* reason;
    };
    // "017" is refused rather than read as 17 or as octal 15, and 0x1FFFFFFFF needs 33 bits where
    // a window id has 32. The first row has good options but no window to draw in. In the last row
    // a bad id from the daemon is an error although -root alone would do.
    const Case cases[] = {
        {{"-species", "trex"}, {}, "-root or -window-id"},
        {{"-window-id"}, {}, "needs a value"},
        {{"-window-id", "0"}, {}, "window id"},
        {{"-window-id", "017"}, {}, "window id"},
        {{"-window-id", "0x"}, {}, "window id"},
        {{"-window-id", "-5"}, {}, "window id"},
        {{"-window-id", "0x1FFFFFFFF"}, {}, "window id"},
        {{"-root", "-species", "brontosaurus"}, {}, "brontosaurus"},
        {{"-root", "-colors", "8"}, {}, "-colors must be"},
        {{"-root", "-scale", "0"}, {}, "-scale must be"},
        {{"-root", "-scale", "17"}, {}, "-scale must be"},
        {{"-root", "-root=1"}, {}, "takes no value"},
        {{"-root", "-pacing", "slow"}, {}, "-pacing must be gentle or busy"},
        {{"-root", "/s"}, {}, "unknown option \"/s\""},
        {{"-root"}, {"nonsense", {}}, "XSCREENSAVER_WINDOW"},
    };
    for (const Case& c : cases) {
        const ProgramRequest request = Read(c.arguments, c.environment);
        EXPECT_EQ(request.kind, RunKind::Error) << c.reason;
        // Only a telling part of the message is compared, so the rest of its wording may change.
        EXPECT_NE(request.error.find(c.reason), std::string::npos) << request.error;
    }
}

TEST(TarvoOptions, EveryProgramAnswersHelpAndVersionWithoutStarting) {
    const std::string version = TARVO_VERSION;
    // The three paths are fixed when the test is built, so it runs the programs of this build and
    // not installed ones.
    for (const char* program : {TARVO_PROGRAM, TARVO_RECORD, TARVO_PASSWD}) {
        // No display, no settings folder: the answers need neither.
        const std::string prefix = std::string("env -u DISPLAY -u WAYLAND_DISPLAY TARVO_HOME=/nonexistent ") + program;
        const auto [versionCode, versionOut] = RunCommand(prefix + " --version");
        EXPECT_EQ(versionCode, 0) << program;
        EXPECT_NE(versionOut.find("(Tarvolin) " + version), std::string::npos) << versionOut;
        const auto [helpCode, helpOut] = RunCommand(prefix + " --help");
        EXPECT_EQ(helpCode, 0) << program;
        EXPECT_NE(helpOut.find("Usage:"), std::string::npos) << helpOut;
    }
    EXPECT_EQ(RunCommand(std::string(TARVO_PROGRAM) + " -root -colors 8").first, 2) << "a bad option";
    // A bad display variable stops a hack too, even where an option would win,
    // but not --help.
    EXPECT_EQ(RunCommand(std::string("TARVO_SCALE=big ") + TARVO_PROGRAM + " -root -scale 5").first, 2);
    // Help must still answer when the environment is wrong, so that a user can look up what the
    // variable accepts.
    EXPECT_EQ(RunCommand(std::string("TARVO_SCALE=big ") + TARVO_PROGRAM + " --help").first, 0);
}
