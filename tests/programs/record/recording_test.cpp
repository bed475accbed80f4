// The recorder as users run it: two virtual-time recordings from the same
// start give the same trace and the same GIF, and the trace tells the scenes.
#include <gtest/gtest.h>

#include <unistd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// A face-off (the first scene from this start time): the trace gives the scene
// with every field of each walker, then the Stegosaurus's turn with its new dx,
// opposite to the one it came in with, then the Stegosaurus finishing back beyond
// the edge it entered by.
TEST_F(Recording, FaceOffTraceGivesTheSceneTheTurnAndTheFinish) {
    ASSERT_EQ(RunRecorder("--virtual --clock 1700000024 --seconds 20 --fps 2 --out " + m_dir + "/f.gif --trace " +
                              m_dir + "/f.jsonl",
                          m_dir),
              0);
    std::istringstream lines(ReadFile(m_dir + "/f.jsonl"));
    std::vector<std::string> events;
    for (std::string line; std::getline(lines, line);) events.push_back(line);
    ASSERT_GE(events.size(), 3u);
    const std::string& scene = events[0];
    ASSERT_NE(scene.find("{\"event\": \"scene\", \"t\": "), std::string::npos) << scene;
    EXPECT_NE(scene.find("\"sceneKind\": 10, \"sceneRepeats\": 0, \"walkers\": [{\"species\": 0, \"x\": "),
              std::string::npos)
        << scene;
    for (const char* field :
         {"\"y\": ", "\"dx\": ", "\"dy\": 0", "\"width\": 230", "\"height\": 116", "\"frameCount\": 5",
          "\"delayWeight\": 100", "{\"species\": 2, ", "\"width\": 399", "\"delayWeight\": 110"})
        EXPECT_NE(scene.find(field), std::string::npos) << field << " in " << scene;
    const int enteredDx = std::stoi(scene.substr(scene.find("\"dx\": ") + 6));
    const int enteredX = std::stoi(scene.substr(scene.find("\"x\": ") + 5));

    const std::string& turn = events[1];
    ASSERT_EQ(turn.find("{\"event\": \"turn\", \"t\": "), 0u) << turn;
    const int turnedDx = std::stoi(turn.substr(turn.find("\"dx\": ") + 6));
    EXPECT_LT(enteredDx * turnedDx, 0) << "the Stegosaurus flees the way it came";
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.find("\"turn\"") != std::string::npos; }),
              1)
        << "one turn per face-off";

    const std::string& finished = events[2];
    ASSERT_EQ(finished.find("{\"event\": \"finished\", \"t\": "), 0u) << finished;
    EXPECT_NE(finished.find("\"slot\": 0, "), std::string::npos) << finished;
    const int finishedX = std::stoi(finished.substr(finished.find("\"x\": ") + 5));
    EXPECT_TRUE(enteredX >= 640 ? finishedX > 640 : finishedX < -230) << finished;
    // The times rise.
    auto time = [](const std::string& e) { return std::stoll(e.substr(e.find("\"t\": ") + 5)); };
    EXPECT_LT(time(scene), time(turn));
    EXPECT_LT(time(turn), time(finished));
}

// The first image of a GIF, as read back: its rectangle and its colours.
struct FirstImage {
    int screenWidth{0}, screenHeight{0};
    int left{0}, top{0}, width{0}, height{0};
    std::vector<uint32_t> rgb;  // width x height
};

bool ReadFirstImage(const std::string& path, FirstImage& image) {
    int code = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
    if (!gif) return false;
    bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0;
    if (ok) {
        const SavedImage& first = gif->SavedImages[0];
        const ColorMapObject* map = first.ImageDesc.ColorMap ? first.ImageDesc.ColorMap : gif->SColorMap;
        image.screenWidth = gif->SWidth;
        image.screenHeight = gif->SHeight;
        image.left = first.ImageDesc.Left;
        image.top = first.ImageDesc.Top;
        image.width = first.ImageDesc.Width;
        image.height = first.ImageDesc.Height;
        for (int i = 0; i < image.width * image.height; ++i) {
            const GifColorType& c = map->Colors[first.RasterBits[i]];
            image.rgb.push_back((static_cast<uint32_t>(c.Red) << 16) | (static_cast<uint32_t>(c.Green) << 8) | c.Blue);
        }
    }
    DGifCloseFile(gif, &code);
    return ok;
}

// A 1280 x 960 desktop is shown at the display's scale, 2: the GIF has the
// desktop's size and every saver pixel is a 2 x 2 square. It begins with the
// first animal; with --keep-start, with the black of the calibration.
TEST_F(Recording, DesktopSizeAtTheDisplaysScaleFromTheFirstAnimal) {
    const std::string common = "--virtual --clock 1700000024 --seconds 1 --fps 5 --screen 1280x960 --out ";
    ASSERT_EQ(RunRecorder(common + m_dir + "/cut.gif", m_dir), 0);
    ASSERT_EQ(RunRecorder(common + m_dir + "/kept.gif --keep-start", m_dir), 0);

    FirstImage cut;
    ASSERT_TRUE(ReadFirstImage(m_dir + "/cut.gif", cut));
    EXPECT_EQ(cut.screenWidth, 1280);
    EXPECT_EQ(cut.screenHeight, 960);
    int lit = 0;
    for (int y = 0; y < cut.height; ++y) {
        for (int x = 0; x < cut.width; ++x) {
            const uint32_t pixel = cut.rgb[static_cast<size_t>(y * cut.width + x)];
            if (pixel != 0) ++lit;
            // The top-left pixel of this one's 2 x 2 square, when the image holds it.
            const int squareX = ((cut.left + x) & ~1) - cut.left, squareY = ((cut.top + y) & ~1) - cut.top;
            if (squareX >= 0 && squareY >= 0) {
                ASSERT_EQ(pixel, cut.rgb[static_cast<size_t>(squareY * cut.width + squareX)]) << x << "," << y;
            }
        }
    }
    EXPECT_GT(lit, 0) << "the first frame shows an animal";

    FirstImage kept;
    ASSERT_TRUE(ReadFirstImage(m_dir + "/kept.gif", kept));
    EXPECT_EQ(kept.screenWidth, 1280);
    for (uint32_t pixel : kept.rgb) ASSERT_EQ(pixel, 0u) << "the kept start is black";
}

TEST_F(Recording, CountsInTheLastLineAreGrammatical) {
    std::string command = "TARVO_HOME='" + m_dir + "' '" + Program +
                          "' --virtual --clock 1700000024 --scenes 1 --fps 1 --out '" + m_dir +
                          "/one.gif' 2>&1 >/dev/null | tail -n 1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512] = {};
    ASSERT_NE(fgets(line, sizeof line, pipe), nullptr);
    pclose(pipe);
    EXPECT_NE(std::string(line).find(" frames, 1 scene)\n"), std::string::npos) << line;
}

TEST_F(Recording, BadOptionExitsTwoAndWritesNothing) {
    EXPECT_EQ(RunRecorder("--colors 8 --out " + m_dir + "/x.gif", m_dir), 2);
    EXPECT_NE(access((m_dir + "/x.gif").c_str(), F_OK), 0);
}

TEST_F(Recording, UnwritableOutputIsAnError) {
    EXPECT_EQ(RunRecorder("--virtual --seconds 1 --out /nonexistent-folder/x.gif", m_dir), 1);
}

}  // namespace

namespace {

TEST_F(Recording, UnreadableSettingsFileIsToldOnceAndTheSaverRunsWithItsDefaults) {
    // The module reads its settings at start and again before asking for the
    // password; the program tells the problem once.
    const std::string home = m_dir + "/home";
    ASSERT_EQ(std::system(("mkdir -p '" + home + "/control.ini'").c_str()), 0);
    const std::string err = m_dir + "/err.txt";
    std::string command =
        "TARVO_HOME='" + home + "' '" + Program + "' --virtual --seconds 1 --out '" + m_dir + "/x.gif' 2>'" + err + "'";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string told = ReadFile(err);
    const std::string message =
        "tarvo-record: cannot read " + home + "/control.ini: a folder, not a file; it counts as missing\n";
    size_t at = told.find(message);
    EXPECT_NE(at, std::string::npos) << told;
    EXPECT_EQ(told.find(message, at + 1), std::string::npos) << "told once: " << told;
}

}  // namespace

namespace {

// A GIF already there stays whole until the new one is complete: a recording
// that fills the disk leaves it byte for byte and leaves nothing beside it.
TEST_F(Recording, FullDiskLeavesTheGifItWouldReplaceWhole) {
    const std::string disk = m_dir + "/disk";
    ASSERT_EQ(mkdir(disk.c_str(), 0700), 0);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here (needs root): " << std::strerror(errno);
    const std::string gif = disk + "/tarvo.gif";
    EXPECT_EQ(RunRecorder("--virtual --clock 1700000024 --seconds 2 --fps 2 --out " + gif, m_dir), 0);
    const std::string before = ReadFile(gif);
    EXPECT_GT(before.size(), 0u);
    // The rest of the disk filled up.
    std::system(("dd if=/dev/zero of='" + disk + "/filler' bs=1k count=64 2>/dev/null").c_str());
    EXPECT_EQ(RunRecorder("--virtual --clock 1700000024 --seconds 30 --out " + gif, m_dir), 1);
    EXPECT_EQ(ReadFile(gif), before);
    std::system(("rm -f '" + disk + "/filler'").c_str());
    EXPECT_EQ(std::system(("test \"$(ls -A '" + disk + "')\" = tarvo.gif").c_str()), 0) << "a temporary file is left";
    umount2(disk.c_str(), MNT_DETACH);
}

TEST_F(Recording, TraceAndGifInOneFileAreRefused) {
    const std::string gif = m_dir + "/x.gif";
    for (const std::string& trace : {gif, m_dir + "/./x.gif", m_dir + "/../" + m_dir.substr(5) + "/x.gif"}) {
        SCOPED_TRACE(trace);
        std::string err = m_dir + "/err.txt";
        std::string command = "TARVO_HOME='" + m_dir + "' '" + Program + "' --virtual --seconds 1 --out '" + gif +
                              "' --trace '" + trace + "' 2>'" + err + "'";
        int status = std::system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_NE(ReadFile(err).find("--trace and --out name the same file"), std::string::npos) << ReadFile(err);
        EXPECT_NE(access(gif.c_str(), F_OK), 0);
    }
}

// A pipe whose reader has gone ends the recording at once with a message and
// exit code 1, instead of a recording of the whole run and a silent SIGPIPE.
TEST_F(Recording, PipeWithoutItsReaderStopsTheRecordingWithAMessage) {
    const std::string err = m_dir + "/err.txt";
    const std::string code = m_dir + "/code.txt";
    std::string command = "{ TARVO_HOME='" + m_dir + "' '" + Program +
                          "' --virtual --seconds 600 --out /dev/stdout 2>'" + err + "'; echo $? >'" + code +
                          "'; } | true";
    std::system(command.c_str());
    EXPECT_EQ(ReadFile(code), "1\n");
    EXPECT_NE(ReadFile(err).find("(its reader has gone)"), std::string::npos) << ReadFile(err);
}

}  // namespace
