// Helpers of the resource compiler's tests: a scratch folder for scripts and
// the files they name, in-process compilation, and runs of the real tarvo-rc.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rc.h"

namespace rctest {

// A folder of its own for each test and process (a fresh one under the
// temporary folder, named after the test), removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("tarvo_rc_") + info->test_suite_name() + "_" + info->name();
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
        }
        std::string pattern = (std::filesystem::path(testing::TempDir()) / (name + "_XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no scratch folder could be made from " << pattern;
            return;
        }
        m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string Path(const std::string& name) const { return (m_path / name).string(); }
    std::string Write(const std::string& name, const std::string& contents) const {
        std::filesystem::path path = m_path / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }

private:
    std::filesystem::path m_path;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the real tarvo-rc with the given arguments (each quoted for the shell).
inline ToolRun RunTool(const std::vector<std::string>& args, const ScratchFolder& scratch) {
    std::string command = std::string("'") + TARVO_RC_PATH + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    std::string outPath = scratch.Path("tool.stdout");
    std::string errPath = scratch.Path("tool.stderr");
    command += " >'" + outPath + "' 2>'" + errPath + "'";
    int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
}

}  // namespace rctest
