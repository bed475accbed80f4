// The recorder as users run it: two virtual-time recordings from the same
// start give the same trace and the same GIF, and the trace tells the scenes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string Program = std::string(TARVO_BINARY_DIR) + "/programs/tarvo-record/tarvo-record";

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int RunRecorder(const std::string& arguments, const std::string& home) {
    std::string command = "TARVO_HOME='" + home + "' '" + Program + "' " + arguments + " 2>/dev/null";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tarvo-record-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }
    std::string m_dir;
};

TEST_F(Recording, SameStartGivesSameTraceAndSameGif) {
    const std::string common = "--virtual --scenes 2 --clock 1700000000 --screen 400x300 --fps 5";
    for (const char* run : {"a", "b"}) {
        std::string base = m_dir + "/" + run;
        ASSERT_EQ(RunRecorder(common + " --out " + base + ".gif --trace " + base + ".jsonl", m_dir), 0);
    }
    const std::string trace = ReadFile(m_dir + "/a.jsonl");
    const std::string gif = ReadFile(m_dir + "/a.gif");
    ASSERT_FALSE(trace.empty());
    ASSERT_GT(gif.size(), 100u);
    EXPECT_EQ(gif.compare(0, 6, "GIF89a"), 0);
    EXPECT_EQ(trace, ReadFile(m_dir + "/b.jsonl"));
    EXPECT_TRUE(gif == ReadFile(m_dir + "/b.gif")) << "the two GIFs differ";

    // Every scene is in the trace; every walker finished beyond an edge.
    std::istringstream lines(trace);
    int scenes = 0, finished = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\"event\": \"scene\"") != std::string::npos) ++scenes;
        if (line.find("\"event\": \"finished\"") != std::string::npos) {
            ++finished;
            int x = std::stoi(line.substr(line.find("\"x\": ") + 5));
            EXPECT_TRUE(x > 400 || x < 0) << line;
        }
    }
    EXPECT_GE(scenes, 2);
    EXPECT_GE(finished, 2);
}

TEST_F(Recording, BadOptionExitsTwoAndWritesNothing) {
    EXPECT_EQ(RunRecorder("--colors 8 --out " + m_dir + "/x.gif", m_dir), 2);
    EXPECT_NE(access((m_dir + "/x.gif").c_str(), F_OK), 0);
}

TEST_F(Recording, UnwritableOutputIsAnError) {
    EXPECT_EQ(RunRecorder("--virtual --seconds 1 --out /nonexistent-folder/x.gif", m_dir), 1);
}

}  // namespace
