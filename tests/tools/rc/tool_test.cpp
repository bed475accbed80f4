// The tarvo-rc program itself: byte-identical output, errors on stderr with
// exit code 1, dependency lists, and its command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "rc_test_support.h"

namespace {

using rctest::ReadFile;
using rctest::RunTool;
using rctest::ScratchFolder;

// The path is joined by the compiler from adjacent string literals, so TARVO_SOURCE_DIR must be
// defined as a quoted literal, not as a variable.
const std::string kScript = TARVO_SOURCE_DIR "/resources/tarvo.rc";

// The two runs differ only in their output path, so the table may contain neither that path nor
// anything else that changes between runs, such as a time.
TEST(Tool, OutputIsByteIdenticalRunAfterRunAndMatchesTheBuild) {
    ScratchFolder scratch;
    for (const char* name : {"first/out.cpp", "second/out.cpp"}) {
        rctest::ToolRun run = RunTool({kScript, "-o", scratch.Path(name), "--symbol", "tarvoResources"}, scratch);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
    }
    std::string first = ReadFile(scratch.Path("first/out.cpp"));
    // Two empty texts would compare equal, so this has to come before the comparisons.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, ReadFile(scratch.Path("second/out.cpp")));
    // The module's build ran the same command; its table is the same text.
    EXPECT_EQ(first, ReadFile(TARVO_BINARY_DIR "/generated/tarvo_resources.cpp"));
}

TEST(Tool, ScriptErrorGoesToStderrWithExitCodeOneAndNoOutput) {
    ScratchFolder scratch;
    // The quote left open stands on the script's fourth line, after STRINGTABLE, BEGIN and the
    // entry for 1; hence the ":4:" expected below.
    std::string script = scratch.Write("bad.rc", "STRINGTABLE\nBEGIN\n  1, \"fine\"\n  2, \"broken\nEND\n");
    std::string out = scratch.Path("out.cpp");
    rctest::ToolRun run = RunTool({script, "-o", out, "--symbol", "table"}, scratch);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, script + ":4: unterminated string\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(out));

    // The command line itself is well formed, so a script that cannot be opened gives 1 and not
    // the usage error's 2. The message has no line number.
    run = RunTool({scratch.Path("absent.rc"), "-o", out, "--symbol", "table"}, scratch);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, scratch.Path("absent.rc") + ": cannot open the script\n");
}

TEST(Tool, ListsAndRecordsTheFilesAScriptReads) {
    ScratchFolder scratch;
    scratch.Write("ids.h", "#define IDI_APP 100\n");
    // The contents are mere filler: both runs below must succeed although "icon" is no real icon
    // image.
    scratch.Write("art/app.ico", "icon");
    scratch.Write("art/F1.bin", "frame");
    std::string script = scratch.Write("app.rc",
                                       "#include \"ids.h\"\n"
                                       "IDI_APP ICON \"art/app.ico\"\n"
                                       "F1 BIN \"art/F1.bin\"\n");
    rctest::ToolRun run = RunTool({"--deps", script}, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The list follows the order of the script's lines and leaves out the script itself, which the
    // dependency file below names first.
    EXPECT_EQ(run.out,
              scratch.Path("ids.h") + "\n" + scratch.Path("art/app.ico") + "\n" + scratch.Path("art/F1.bin") + "\n");

    std::string out = scratch.Path("gen/app.cpp");
    run = RunTool({script, "-o", out, "--symbol", "app", "--depfile", out + ".d"}, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // This is a make rule: the output is the target, and a backslash continues every line but the
    // last.
    EXPECT_EQ(ReadFile(out + ".d"), out + ": \\\n  " + script + " \\\n  " + scratch.Path("ids.h") + " \\\n  " +
                                        scratch.Path("art/app.ico") + " \\\n  " + scratch.Path("art/F1.bin") + "\n");
}

TEST(Tool, DefinitionModeWritesTheModuleDefinition) {
    ScratchFolder scratch;
    std::string def = scratch.Write("m.def", "NAME M\nEXPORTS\n  ONE @1\n");
    std::string out = scratch.Path("m.cpp");
    rctest::ToolRun run = RunTool(
        {"--def", def, "-o", out, "--symbol", "mod", "--resources", "ns::res", "--exports-header", "m_exports.h"},
        scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string text = ReadFile(out);
    EXPECT_NE(text.find("#include \"m_exports.h\""), std::string::npos) << text;
    // The qualified name ns::res is split here to declare the table inside its namespace, and is
    // used whole, from the global scope, in the reference checked last.
    EXPECT_NE(text.find("namespace ns {\nextern const platform::ResourceTable res;"), std::string::npos) << text;
    EXPECT_NE(text.find("{\"ONE\", 1, ToFarProc(&ONE)}"), std::string::npos) << text;
    EXPECT_NE(text.find("&::ns::res"), std::string::npos) << text;

    std::string bad = scratch.Write("bad.def", "NAME M\nEXPORTS\n  ONE @1\n  TWO @1\n");
    run = RunTool({"--def", bad, "-o", out, "--symbol", "mod"}, scratch);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, bad + ":4: duplicate ordinal @1\n");
}

TEST(Tool, RejectsBadCommandLinesWithExitCodeTwo) {
    ScratchFolder scratch;
    // The cases include missing options, a symbol that starts with a digit, a namespace with a
    // trailing "::", --resources without --def, an unknown option, a second script and -o without
    // its value.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {kScript},
        {kScript, "-o", scratch.Path("o.cpp")},
        {kScript, "-o", scratch.Path("o.cpp"), "--symbol", "1bad"},
        {kScript, "-o", scratch.Path("o.cpp"), "--symbol", "ok", "--namespace", "a::"},
        {kScript, "-o", scratch.Path("o.cpp"), "--symbol", "ok", "--resources", "r"},
        {kScript, "-o", scratch.Path("o.cpp"), "--symbol", "ok", "--bogus"},
        {kScript, kScript, "-o", scratch.Path("o.cpp"), "--symbol", "ok"},
        {kScript, "-o"},
    };
    for (const auto& args : cases) {
        std::string line;
        for (const std::string& arg : args) line += arg + " ";
        // Names the failing command line in the report, as the checks in this loop carry on after
        // a failure.
        SCOPED_TRACE(line);
        rctest::ToolRun run = RunTool(args, scratch);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("usage: tarvo-rc"), std::string::npos) << run.err;
        // The cases share one folder, so a file written by one would also fail those after it.
        EXPECT_FALSE(std::filesystem::exists(scratch.Path("o.cpp")));
    }
}

}  // namespace
