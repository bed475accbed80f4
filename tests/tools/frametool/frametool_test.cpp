// frametool's commands, run through its entry point on files in a scratch folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "assets/frame_codec.h"
#include "support/bmp_fixture.h"
#include "tools/frametool/frame_info.h"
#include "tools/frametool/frame_packer.h"
#include "tools/frametool/frametool.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Runs the tool in process and not as a child program: a test makes its input with Write, hands
// the returned path to Run, then looks at the exit code, at Out and Err, and at the files through
// Read. The folder and both streams belong to the fixture object, and GoogleTest builds a new one
// for each test, so nothing carries over between tests.
class Frametool : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number in the folder name keeps two runs of the same test at the same time,
        // or a folder left by an aborted run, from sharing files. The test name is there to tell
        // folders apart by eye.
        std::random_device seed;
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::temp_directory_path() / ("frametool-" + std::string(info->name()) + "-" + std::to_string(seed()));
        fs::create_directories(m_dir);
    }
    // Runs even when an ASSERT has ended the test early, and takes everything below the folder
    // with it, the FIFO and the sparse file included.
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    // The stream is a temporary that dies at the end of the statement, which flushes and closes
    // the file before the path is returned, so Run can read it at once. An existing file is
    // replaced, and empty data still leaves a file of length 0.
    std::string Write(const std::string& name, const Bytes& data) const {
        std::ofstream(Path(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        return Path(name);
    }
    // A file that cannot be opened gives an empty vector and no failure of its own; a test notices
    // because it compares the result with bytes that are not empty.
    Bytes Read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Takes the arguments by value because the program name has to go in front, as in a real argv
    // where the command is argv[1].
    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), "frametool");
        // The pointers refer to the strings inside args, so args must not change once this loop
        // has begun; the insert has to come first, as it may move the strings.
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        // Emptying both buffers makes Out and Err describe the latest run alone. A test that runs
        // two commands must check the first one's text before it starts the second.
        m_out.str("");
        m_err.str("");
        return frametool::RunFrametool(static_cast<int>(argv.size()), argv.data(), m_out, m_err);
    }
    std::string Out() const { return m_out.str(); }
    std::string Err() const { return m_err.str(); }

private:
    fs::path m_dir;
    std::ostringstream m_out, m_err;
};

// A 10 x 7 frame: background everywhere but an animal in columns 2 to 6 and rows
// 1 to 4, so the black margins are 2 left, 3 right, 1 top, 2 bottom. One margin
// pixel uses another black entry of the table; margins count black colours.
fixture::FrameSpec SmallFrame(std::vector<fixture::Color> table, uint8_t background, uint8_t ink,
                              uint32_t clrUsed = 256) {
    // The caller picks the table and the two indexes so that the background looks up to black and
    // the ink to a visible colour; otherwise the margins of 2, 3, 1 and 2 do not come out.
    fixture::FrameSpec picture;
    picture.width = 10;
    picture.height = 7;
    picture.clrUsed = clrUsed;
    picture.table = std::move(table);
    // 70 is 10 x 7, one index per pixel without row padding, the top row of the picture first.
    picture.pixels.assign(70, background);
    for (int y = 1; y <= 4; ++y)
        for (int x = 2; x <= 6; ++x) picture.pixels[static_cast<size_t>(y * 10 + x)] = ink;
    // This is the bottom row, column 8: inside the margins but next to the corner and not on it,
    // so the four corners still agree on the background index.
    picture.pixels[6 * 10 + 8] = 0;  // entry 0 is black in every table used here
    return picture;
}

// The packer takes any bytes, not just pictures, so the inputs are a BMP file, a long run of mixed
// data and a single byte.
TEST_F(Frametool, EncodeThenDecodeGivesTheFileBack) {
    // The fixed seed gives the same blob on every run, since the standard defines the output of
    // mt19937. Keeping to the five values 0 to 4 makes repeated sequences common, which gives the
    // packer matches to find.
    std::mt19937 random(3);
    Bytes blob(50000);
    for (uint8_t& b : blob) b = static_cast<uint8_t>(random() % 5);
    const Bytes inputs[] = {fixture::BuildBmp(SmallFrame(fixture::UniformTable(), 0, 200, 0)), blob, Bytes{9}};
    for (const Bytes& data : inputs) {
        SCOPED_TRACE(data.size());
        std::string in = Write("in.bmp", data);
        ASSERT_EQ(Run({"encode", in, Path("packed.bin")}), frametool::ExitOk) << Err();
        Bytes packed = Read(Path("packed.bin"));
        // Ties the command to the library function: the file must hold exactly the packed stream,
        // with nothing added around it.
        EXPECT_EQ(packed, frametool::PackFrameStream(data.data(), data.size()));
        ASSERT_EQ(Run({"decode", Path("packed.bin"), Path("out.bmp")}), frametool::ExitOk) << Err();
        EXPECT_EQ(Read(Path("out.bmp")), data);
        EXPECT_EQ(Err(), "");
    }
}

TEST_F(Frametool, DecodeRefusesDamagedAndOversizedStreams) {
    Bytes data = fixture::BuildBmp(SmallFrame(fixture::UniformTable(), 0, 200, 0));
    Bytes stream = frametool::PackFrameStream(data.data(), data.size());
    // Five bytes off the end leave a stream that starts well and then stops early, so the error
    // shows up only during expansion. The check below that out.bmp does not exist means a failed
    // decode must not leave a partial file.
    std::string cut = Write("cut.bin", Bytes(stream.begin(), stream.end() - 5));
    EXPECT_EQ(Run({"decode", cut, Path("out.bmp")}), frametool::ExitDataError);
    EXPECT_NE(Err().find(cut + ": damaged stream"), std::string::npos) << Err();
    EXPECT_FALSE(fs::exists(Path("out.bmp")));

    // One byte more than the frame buffer holds is the smallest size to refuse. The packer itself
    // has no such limit here, so the stream is sound and the refusal comes from decode.
    Bytes big(FrameBufferBytes + 1, 7);
    std::string large = Write("large.bin", frametool::PackFrameStream(big.data(), big.size()));
    EXPECT_EQ(Run({"decode", large, Path("out.bmp")}), frametool::ExitDataError);
    EXPECT_NE(Err().find(large + ": too large"), std::string::npos) << Err();
}

TEST_F(Frametool, BadCommandLinesExitTwoWithUsage) {
    // Covers no command at all, an unknown command, and too few and too many arguments. The names
    // need not exist, because the count is wrong before a file matters.
    const std::vector<std::vector<std::string>> lines = {
        {}, {"pack", "a", "b"}, {"encode", "a"}, {"decode", "a", "b", "c"}, {"info"}, {"info", "a", "b"}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.empty() ? "(none)" : line[0]);
        EXPECT_EQ(Run(line), frametool::ExitUsage);
        EXPECT_NE(Err().find("usage: frametool"), std::string::npos);
        EXPECT_EQ(Out(), "");
    }
    // Asking for help is a success, so the text goes to the normal output, while a bad command
    // line gets its usage text on the error output.
    EXPECT_EQ(Run({"--help"}), frametool::ExitOk);
    EXPECT_NE(Out().find("frametool info FILE"), std::string::npos);
}

TEST_F(Frametool, UnreadableOrEmptyInputExitsOneNamingTheFile) {
    std::string missing = Path("missing.bin");
    for (const char* command : {"encode", "decode"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(Run({command, missing, Path("out")}), frametool::ExitDataError);
        EXPECT_NE(Err().find(missing + ": cannot read: No such file or directory"), std::string::npos) << Err();
    }
    // The wording is left open for info; it only has to name the file.
    EXPECT_EQ(Run({"info", missing}), frametool::ExitDataError);
    EXPECT_NE(Err().find(missing), std::string::npos);
    std::string empty = Write("empty.bin", {});
    EXPECT_EQ(Run({"encode", empty, Path("out")}), frametool::ExitDataError);
    EXPECT_NE(Err().find(empty + ": empty file"), std::string::npos);
    // The input is readable here, so the failure can come only from the output side: the tool
    // reports the missing parent folders and does not create them.
    std::string noFolder = Path("no/such/folder/out");
    EXPECT_EQ(Run({"encode", Write("one.bin", {1}), noFolder}), frametool::ExitDataError);
    EXPECT_NE(Err().find(noFolder + ": cannot create"), std::string::npos);
}

TEST_F(Frametool, InputsThatAreNoRegularFilesOfASaneSizeExitTwo) {
    // A folder once ended in an uncaught exception, /dev/zero in a read without end.
    std::filesystem::create_directory(Path("folder"));
    // Opening a FIFO for reading normally waits until somebody opens it for writing, and nobody
    // does here. A tool that opened it in the plain way would hang this test, so the file type has
    // to be found out first.
    std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string huge = Write("huge.bin", {1});
    // 16 << 20 is 16777216 bytes, and one more is the first size over the limit.
    std::filesystem::resize_file(huge, (16u << 20) + 1);  // sparse: nothing to write
    struct Case {
        std::string path;
        const char* says;
    };
    // These inputs give ExitUsage, unlike a missing or empty file, which gives ExitDataError;
    // scripts can tell the two apart.
    const Case cases[] = {
        {Path("folder"), ": cannot read: a folder, not a file"},
        {"/dev/zero", ": cannot read: not a regular file"},
        {fifo, ": cannot read: not a regular file"},
        {huge, ": cannot read: larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        for (const char* command : {"encode", "decode", "info"}) {
            SCOPED_TRACE(c.path + " " + command);
            std::vector<std::string> args{command, c.path};
            // With a second argument info would fail on the argument count, which has the same
            // exit code, and the file check would not be reached.
            if (std::string(command) != "info") args.push_back(Path("out"));
            EXPECT_EQ(Run(args), frametool::ExitUsage);
            EXPECT_NE(Err().find(c.path + c.says), std::string::npos) << Err();
            EXPECT_FALSE(std::filesystem::exists(Path("out")));
        }
    }
}

// One picture with the three report lines that depend on its table; the size and the margins are
// the same for all rows and are checked in the loop.
struct InfoCase {
    const char* name;
    fixture::FrameSpec picture;
    const char* colours;
    const char* table;
    const char* background;
};

TEST_F(Frametool, InfoReportsSizeTableBackgroundAndMarginsOfFileAndStream) {
    // A biClrUsed of 0 stands for the full 256 entries at 8 bits per pixel, so the first row
    // reports 256 colours while still showing the stored 0.
    const InfoCase cases[] = {
        {"uniform, biClrUsed 0", SmallFrame(fixture::UniformTable(), 0, 200, 0), "colours: 256 (biClrUsed 0)",
         "colour table: uniform", "background index: 0"},
        {"shared, white last", SmallFrame(fixture::SharedTable(true), 32, 40), "colours: 256 (biClrUsed 256)",
         "colour table: shared (ranges 0-23 32-53 96-115; entry 255 white)", "background index: 32"},
        {"shared, black last", SmallFrame(fixture::SharedTable(false), 96, 110), "colours: 256 (biClrUsed 256)",
         "colour table: shared (ranges 0-23 32-53 96-115; entry 255 black)", "background index: 96"},
        {"16 standard colours", SmallFrame(fixture::StandardTable(), 0, 8), "colours: 256 (biClrUsed 256)",
         "colour table: 16 standard colours", "background index: 0"},
        {"16 entries only",
         SmallFrame(std::vector<fixture::Color>(fixture::StandardColors, fixture::StandardColors + 16), 0, 15, 16),
         "colours: 16 (biClrUsed 16)", "colour table: 16 standard colours", "background index: 0"},
        {"other", SmallFrame(std::vector<fixture::Color>(256, fixture::Color{0, 0, 0}), 0, 1),
         "colours: 256 (biClrUsed 256)", "colour table: other", "background index: 0"},
    };
    for (const InfoCase& c : cases) {
        SCOPED_TRACE(c.name);
        InfoCase row = c;
        // The row's table is black throughout and its ink is index 1. Without a colour in that
        // entry the animal would count as margin too. The change goes into a copy because cases is
        // const.
        if (std::string(c.name) == "other") row.picture.table[1] = {1, 2, 3};
        Bytes bmp = fixture::BuildBmp(row.picture);
        std::string file = Write("frame.bmp", bmp);
        std::string packed = Write("frame.bin", frametool::PackFrameStream(bmp.data(), bmp.size()));
        // The same picture is read once as a plain file and once packed, and must give the same
        // figures; the file size is that of the expanded BMP in both.
        for (const std::string& path : {file, packed}) {
            SCOPED_TRACE(path);
            ASSERT_EQ(Run({"info", path}), frametool::ExitOk) << Err();
            std::string out = Out();
            EXPECT_NE(out.find("size: 10 x 7, 8 bits per pixel, bottom-up rows"), std::string::npos) << out;
            EXPECT_NE(out.find("file size: " + std::to_string(bmp.size()) + " bytes"), std::string::npos) << out;
            EXPECT_NE(out.find(row.colours), std::string::npos) << out;
            // The added line end makes the match cover the rest of the line, so further text after
            // the expected value fails.
            EXPECT_NE(out.find(std::string(row.table) + "\n"), std::string::npos) << out;
            EXPECT_NE(out.find(std::string(row.background) + "\n"), std::string::npos) << out;
            EXPECT_NE(out.find("black margins: left 2, right 3, top 1, bottom 2"), std::string::npos) << out;
            EXPECT_EQ(Err(), "");
        }
        // Out still holds the last run of the inner loop, which was the packed file.
        EXPECT_NE(Out().find("packed frame, "), std::string::npos);
    }
}

TEST(FrameInfo, MarginsFollowTheImageAsShownWhicheverWayRowsAreStored) {
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown);
        fixture::FrameSpec picture = SmallFrame(fixture::SharedTable(true), 32, 40);
        picture.topDown = topDown;
        // The coloured pixel sits in row 0, column 9, so the right margin drops from 3 to 0 and
        // the top margin from 1 to 0, while left and bottom stay at 2.
        picture.pixels[0 * 10 + 9] = 5;  // a coloured corner: top right
        Bytes bmp = fixture::BuildBmp(picture);
        frametool::FrameReport report;
        std::string error;
        ASSERT_TRUE(frametool::AnalyseFrame(bmp.data(), bmp.size(), report, error)) << error;
        EXPECT_EQ(report.marginLeft, 2);
        EXPECT_EQ(report.marginRight, 0);
        EXPECT_EQ(report.marginTop, 0);
        EXPECT_EQ(report.marginBottom, 2);
        // One corner is now 5 and the other three are 32, so no single background index can be
        // given and -1 stands for that.
        EXPECT_EQ(report.background, -1);
        EXPECT_EQ(report.corners[1], 5);
        EXPECT_EQ(report.lowestIndex, 0);
        EXPECT_EQ(report.highestIndex, 40);
        // The four are 0 from the odd margin pixel, 5 from the corner, 32 from the background and
        // 40 from the animal.
        EXPECT_EQ(report.distinctIndexes, 4);
        // The packed frame is the file without its 14-byte file header.
        EXPECT_EQ(report.packedBytes, static_cast<int64_t>(bmp.size()) - 14);
    }
}

TEST(FrameInfo, IndexesOutsideTheTableAreNotBlack) {
    fixture::FrameSpec picture = SmallFrame(std::vector<fixture::Color>(4, fixture::Color{0, 0, 0}), 0, 1, 4);
    picture.table[1] = {200, 10, 10};
    // Index 9 has no colour to compare with black, so it counts as picture: in column 0 it takes
    // the left margin from 2 to 0. It lies in row 3, so the top margin remains 1.
    picture.pixels[3 * 10 + 0] = 9;  // beyond the 4 entries, in the left margin
    Bytes bmp = fixture::BuildBmp(picture);
    frametool::FrameReport report;
    std::string error;
    ASSERT_TRUE(frametool::AnalyseFrame(bmp.data(), bmp.size(), report, error)) << error;
    EXPECT_EQ(report.colorCount, 4);
    EXPECT_EQ(report.marginLeft, 0);
    EXPECT_EQ(report.marginTop, 1);
}

TEST_F(Frametool, InfoRefusesFilesThatAreNoFrames) {
    Bytes good = fixture::BuildBmp(SmallFrame(fixture::UniformTable(), 0, 200, 0));
    struct Broken {
        const char* name;
        Bytes data;
        const char* reason;
    };
    // Each broken file is the good one with one header field or its length changed, so the reason
    // can be pinned to that change. Here the last row, 10 pixels padded to 12 bytes, loses 3 of
    // them.
    Bytes rowsCut(good.begin(), good.end() - 3);
    Bytes deep = good;
    // Offset 28 is the bit count of the info header; 18 is the width, 22 the height, 30 the
    // compression and 14 the size of the info header itself.
    deep[28] = 24;
    deep[46] = 0;
    deep[47] = 0;
    Bytes wide = good;
    // 0x7FFF is 32767 pixels, so a row would need 32768 bytes, far more than the whole file has.
    fixture::Put32(wide, 18, 0x7FFF);
    Bytes zeroHeight = good;
    fixture::Put32(zeroHeight, 22, 0);
    Bytes rle = good;
    rle[30] = 1;
    Bytes shortHeader = good;
    fixture::Put32(shortHeader, 14, 12);
    // These bytes do not begin with the BM mark of a BMP file, so info takes them for a packed
    // stream and reports a stream error, not a header error.
    Bytes noise = {0x12, 0x34, 0x56, 0x78};
    const Broken cases[] = {
        {"rows cut", rowsCut, "do not fit"},
        {"24 bits", deep, "24 bits per pixel"},
        {"too wide", wide, "do not fit"},
        {"zero height", zeroHeight, "bad size"},
        {"compressed", rle, "compressed"},
        {"core header", shortHeader, "info header of 12 bytes"},
        {"header only", Bytes(good.begin(), good.begin() + 20), "too short"},
        {"noise", noise, "damaged stream"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Write("broken", c.data);
        EXPECT_EQ(Run({"info", path}), frametool::ExitDataError);
        EXPECT_NE(Err().find(path + ": "), std::string::npos) << Err();
        EXPECT_NE(Err().find(c.reason), std::string::npos) << Err();
        EXPECT_EQ(Out(), "");
    }
    // A stream that expands well but not to a BMP file.
    const uint8_t text[] = "plain text";
    // sizeof counts the closing zero, so 11 bytes are packed. The error has to say that the
    // expanded data is at fault, since the stream itself is sound.
    std::string packedText = Write("text.bin", frametool::PackFrameStream(text, sizeof text));
    EXPECT_EQ(Run({"info", packedText}), frametool::ExitDataError);
    EXPECT_NE(Err().find(packedText + ": expanded stream: not a BMP file"), std::string::npos) << Err();
}

// `frametool info` on each packed frame the module carries reports the figures of
// the frame inventory: size, file size, colour table, background index, and black
// margins within the ranges the inventory allows.
TEST_F(Frametool, InfoOnTheModulesFramesGivesTheInventorysFigures) {
    // Left and right must match exactly; top and bottom are pairs of lowest and highest allowed
    // value, both included, because they differ between the frames of a set.
    struct Row {
        const char* prefix;
        int count;
        const char* size;
        const char* fileSize;
        const char* table;
        int background;
        int left, right, top[2], bottom[2];
    };
    // The file sizes follow from the picture: 1078 bytes of headers and table plus the rows padded
    // to 4 bytes. For STEGF 230 becomes 232, and 232 x 116 + 1078 = 27990.
    const Row rows[] = {
        {"STEGF",
         5,
         "size: 230 x 116,",
         "file size: 27990 bytes",
         "colour table: uniform",
         0,
         24,
         31,
         {18, 18},
         {15, 17}},
        {"TRICF",
         4,
         "size: 288 x 128,",
         "file size: 37942 bytes",
         "colour table: shared (ranges 0-23 32-53 96-115; entry 255 white)",
         32,
         6,
         9,
         {17, 17},
         {6, 11}},
        {"TREXF",
         4,
         "size: 399 x 179,",
         "file size: 72678 bytes",
         "colour table: shared (ranges 0-23 32-53 96-115; entry 255 white)",
         0,
         11,
         12,
         {16, 18},
         {4, 11}},
        {"PTERF",
         2,
         "size: 184 x 170,",
         "file size: 32358 bytes",
         "colour table: shared (ranges 0-23 32-53 96-115; entry 255 black)",
         96,
         25,
         17,
         {22, 22},
         {19, 19}},
        {"P16F",
         2,
         "size: 184 x 170,",
         "file size: 32358 bytes",
         "colour table: 16 standard colours",
         0,
         25,
         17,
         {22, 22},
         {19, 19}},
    };
    for (const Row& row : rows) {
        for (int i = 1; i <= row.count; ++i) {
            const std::string name = row.prefix + std::to_string(i);
            SCOPED_TRACE(name);
            const std::string path = std::string(TARVO_SOURCE_DIR) + "/resources/frames/" + name + ".bin";
            ASSERT_EQ(Run({"info", path}), frametool::ExitOk) << Err();
            const std::string out = Out();
            EXPECT_NE(out.find(": packed frame, "), std::string::npos) << out;
            EXPECT_NE(out.find(row.size), std::string::npos) << out;
            EXPECT_NE(out.find(std::string(row.fileSize) + " (bfSize "), std::string::npos) << out;
            // 1078 is 14 for the file header, 40 for the info header and 256 x 4 for the colour
            // table.
            EXPECT_NE(out.find("bfOffBits 1078)"), std::string::npos) << out;
            EXPECT_NE(out.find(std::string(row.table) + "\n"), std::string::npos) << out;
            EXPECT_NE(out.find("background index: " + std::to_string(row.background) + "\n"), std::string::npos) << out;
            const size_t at = out.find("black margins: ");
            ASSERT_NE(at, std::string::npos) << out;
            int left = -1, right = -1, top = -1, bottom = -1;
            // sscanf returns how many numbers it read, so 4 means that the line has the expected
            // wording up to the last figure.
            ASSERT_EQ(std::sscanf(out.c_str() + at, "black margins: left %d, right %d, top %d, bottom %d", &left,
                                  &right, &top, &bottom),
                      4)
                << out;
            EXPECT_EQ(left, row.left);
            EXPECT_EQ(right, row.right);
            EXPECT_GE(top, row.top[0]);
            EXPECT_LE(top, row.top[1]);
            EXPECT_GE(bottom, row.bottom[0]);
            EXPECT_LE(bottom, row.bottom[1]);
        }
    }
}

}  // namespace
