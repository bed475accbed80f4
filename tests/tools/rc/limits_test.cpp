// The resource compiler at its limits: nesting that would overflow its stack,
// macros that would fill the memory, #if arithmetic that overflows, inputs that
// are not regular files, and outputs that must not replace anything but a
// regular file.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "files.h"
#include "rc_test_support.h"

namespace {

using rctest::ReadFile;
using rctest::RunTool;
using rctest::ScratchFolder;

// Drives the resource compiler past its bounds and checks both the refusal and its exact wording.
// Scripts too large to write out are built from repeated pieces and compiled in process, either
// through a helper that expects failure and returns the message, or through one that expects
// success. File handling is tested by running the real tool instead, because its exit code, its
// error output and what it leaves on disk are the subject. Each test works in its own scratch
// folder, which is removed when the test ends.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Compiles a script that must fail and returns the message from "main.rc" on, which cuts off the
// scratch folder's changing path. The message has to contain that name: otherwise find gives npos
// and substr throws.
std::string CompileError(const std::string& text) {
    ScratchFolder scratch;
    std::string path = scratch.Write("main.rc", text);
    rc::CompiledScript script;
    std::string error;
    EXPECT_FALSE(rc::CompileScriptFile(path, {}, script, error));
    return error.substr(error.find("main.rc"));
}

// A failure is reported here together with the compiler's message; the result lets the caller's
// own expectation show which script it was.
bool Compiles(const std::string& text) {
    ScratchFolder scratch;
    std::string path = scratch.Write("main.rc", text);
    rc::CompiledScript script;
    std::string error;
    bool ok = rc::CompileScriptFile(path, {}, script, error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

TEST(Limits, DeepNestingIsAnErrorAtItsLine) {
    // 500 parentheses overflowed the stack under the sanitizers, 100,000 in a
    // string table without them.
    struct Case {
        std::string script;
        const char* error;
    };
    const Case cases[] = {
        {"\n#if " + Repeat("(", 500) + "1" + Repeat(")", 500) + "\n#endif\n",
         "main.rc:2: expression nested more than 64 levels deep in #if"},
        {"#if " + Repeat("-", 100000) + "1\n#endif\n", "main.rc:1: expression nested more than 64 levels deep in #if"},
        {"#if " + Repeat("1 ? ", 100000) + "1" + Repeat(" : 0", 100000) + "\n#endif\n",
         "main.rc:1: expression nested more than 64 levels deep in #if"},
        {"STRINGTABLE\nBEGIN\n  " + Repeat("(", 100000) + "1" + Repeat(")", 100000) + ", \"x\"\nEND\n",
         "main.rc:3: expression nested more than 64 levels deep"},
        {"STRINGTABLE\nBEGIN\n  " + Repeat("~", 100000) + "1, \"x\"\nEND\n",
         "main.rc:3: expression nested more than 64 levels deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(CompileError(c.script), c.error);
    }
    // Up to the limit all is well.
    EXPECT_TRUE(Compiles("#if " + Repeat("(", 60) + "1" + Repeat(")", 60) + "\n#endif\n"));
    // 60 levels stay under the limit of 64 in the statement reader as well as in #if.
    EXPECT_TRUE(Compiles("STRINGTABLE\nBEGIN\n  " + Repeat("(", 60) + "1" + Repeat(")", 60) + ", \"x\"\nEND\n"));
}

TEST(Limits, MacrosExpandWithinBounds) {
    // A chain of 300 macros, each naming the next.
    std::string chain;
    for (int i = 0; i < 300; ++i) chain += "#define M" + std::to_string(i) + " M" + std::to_string(i + 1) + "\n";
    chain += "#define M300 1\nSTRINGTABLE\nBEGIN\n  M0, \"x\"\nEND\n";
    EXPECT_EQ(CompileError(chain), "main.rc:304: macro 'M0' expands through more than 256 macros");
    // Each macro twice the one before: 2^30 tokens from one use.
    std::string doubling = "#define D0 1\n";
    for (int i = 1; i <= 30; ++i)
        doubling +=
            "#define D" + std::to_string(i) + " D" + std::to_string(i - 1) + " D" + std::to_string(i - 1) + "\n";
    doubling += "#if D30\n#endif\n";
    EXPECT_EQ(CompileError(doubling), "main.rc:32: macro 'D30' expands to more than 1048576 tokens");
}

TEST(Limits, IfArithmeticWrapsInsteadOfOverflowing) {
    // Each of these overflowed a signed 64-bit value (undefined behaviour);
    // 1 << 63 is the smallest value.
    for (const char* condition : {"-(1 << 63) < 0", "((1 << 63) - 1) + 1 < 0", "(1 << 63) / -1 < 0",
                                  "(1 << 63) % -1 == 0", "4294967295 * 4294967295 * 4294967295 != 0"}) {
        SCOPED_TRACE(condition);
        // A condition that comes out false reaches the #error and fails the compilation, so
        // success proves the value. For example (1 << 63) / -1 would be 2^63, which wraps back to
        // the smallest value and is below 0; the triple product wraps to 12884901887, which is not
        // 0.
        EXPECT_TRUE(Compiles(std::string("#if ") + condition + "\n#else\n#error wrong\n#endif\n"));
    }
}

TEST(Limits, InputsMustBeRegularFilesOfASaneSize) {
    ScratchFolder scratch;
    std::string fifo = scratch.Path("pipe.rc");
    // Nothing ever writes to this pipe, so a tool that simply opened and read it would wait for
    // ever instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // One byte over the limit, the smallest size that has to be refused.
    std::string big = scratch.Write("big.bin", std::string(rc::MaxInputBytes + 1, 'x'));
    std::string script = scratch.Write("main.rc", "B BIN \"big.bin\"\n");
    std::string folder = scratch.Path("folder.rc");
    std::filesystem::create_directory(folder);
    struct Case {
        std::string input;
        std::string error;
    };
    const Case cases[] = {
        {fifo, "tarvo-rc: cannot read '" + fifo + "': not a regular file\n"},
        {folder, "tarvo-rc: cannot read '" + folder + "': a folder, not a file\n"},
        {big, "tarvo-rc: cannot read '" + big + "': larger than 16 MiB\n"},
    };
    for (const Case& c : cases) {
        rctest::ToolRun run = RunTool({c.input, "-o", scratch.Path("out.cpp"), "--symbol", "t"}, scratch);
        // An unreadable input given on the command line ends with 2; the same oversized file named
        // inside a script ends with 1 further down.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, c.error);
        EXPECT_FALSE(std::filesystem::exists(scratch.Path("out.cpp")));
    }
    // A file a script names is an input fault at its line.
    rctest::ToolRun run = RunTool({script, "-o", scratch.Path("out.cpp"), "--symbol", "t"}, scratch);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, script + ":1: cannot read file 'big.bin': larger than 16 MiB\n");
}

TEST(Limits, OutputGoesOnlyToRegularFilesOrThroughALinkToOne) {
    ScratchFolder scratch;
    std::string script = scratch.Write("main.rc", "STRINGTABLE\nBEGIN\n  1, \"x\"\nEND\n");
    std::string fifo = scratch.Path("fifo.cpp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string folder = scratch.Path("folder.cpp");
    std::filesystem::create_directory(folder);
    std::string toFifo = scratch.Path("to-fifo.cpp");
    std::filesystem::create_symlink(fifo, toFifo);
    // The link's target lies in a folder that does not exist, so there is no regular file behind
    // it to rewrite.
    std::string dangling = scratch.Path("dangling.cpp");
    std::filesystem::create_symlink(scratch.Path("nowhere/x.cpp"), dangling);
    for (const std::string& out : {fifo, folder, toFifo, dangling}) {
        SCOPED_TRACE(out);
        rctest::ToolRun run = RunTool({script, "-o", out, "--symbol", "t"}, scratch);
        EXPECT_EQ(run.exitCode, 1);
        // rfind with position 0 matches only at the start, so this checks the prefix and leaves
        // the reason after it open.
        EXPECT_EQ(run.err.rfind("tarvo-rc: cannot write '" + out + "': ", 0), 0u) << run.err;
    }
    // After the refusals each target must still be what it was: a tool that wrote beside it and
    // renamed over it would have left a regular file here.
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_symlink(toFifo));
    EXPECT_TRUE(std::filesystem::is_symlink(dangling));

    // A link to a regular file: the file is rewritten and the link stays.
    std::string real = scratch.Write("real/table.cpp", "old\n");
    // Set explicitly, because the mode of a newly created file depends on the umask.
    chmod(real.c_str(), 0640);
    std::string link = scratch.Path("link.cpp");
    std::filesystem::create_symlink(real, link);
    rctest::ToolRun run = RunTool({script, "-o", link, "--symbol", "t"}, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_NE(ReadFile(real).find("const platform::ResourceTable t"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    // The mask drops the file type bits of st_mode and keeps the permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u) << "a rewritten file keeps its mode";
    // No temporary file is left beside either.
    for (const auto& dir : {scratch.Path("real"), scratch.Path("")})
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
