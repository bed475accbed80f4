// Reading a regular file whole with a size limit: what counts as missing, what
// is refused, and that nothing of a refused file is kept.
#include "platform/regular_file.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using platform::FileRead;

// Checks that a whole-file read sorts paths into ok, missing, too big, not regular and failed,
// each with a fixed reason text. Every test works in a fresh temporary folder that TearDown
// removes with its contents. Write creates an input there and returns its full path, which then
// goes to ReadRegularFile with a limit. The tests compare the status and the reason, and where it
// matters the bytes handed back.
class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be a writable array: mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/tarvo-regular-file-XXXXXX";
        m_folder = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    std::string Write(const std::string& name, const std::string& bytes) const {
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before the path is returned.
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }

private:
    std::string m_folder;
};

TEST_F(RegularFileTest, EachKindOfPathHasItsStatusAndReason) {
    const std::string small = Write("small", "abc");
    const std::string exact = Write("exact", std::string(8, 'x'));
    const std::string over = Write("over", std::string(9, 'x'));
    std::filesystem::create_directory(Path("folder"));
    ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        size_t limit;
        FileRead status;
        std::string bytes;
        std::string reason;
    };
    // The limit is inclusive: 8 bytes pass a limit of 8 and 9 do not. A limit of 0 is a real
    // limit, not the absence of one. /dev/zero reports no size yet never ends, so its type has to
    // refuse it.
    const Case cases[] = {
        {small, 8, FileRead::Ok, "abc", ""},
        {exact, 8, FileRead::Ok, std::string(8, 'x'), ""},
        {over, 8, FileRead::TooBig, "", "larger than 8 bytes"},
        {over, 0, FileRead::TooBig, "", "larger than 0 bytes"},
        {Path("absent"), 8, FileRead::Missing, "", "No such file or directory"},
        // A path through a file is as missing as an absent one.
        {small + "/inside", 8, FileRead::Missing, "", "Not a directory"},
        {Path("folder"), 8, FileRead::NotRegular, "", "a folder, not a file"},
        // A FIFO with no writer would block a plain open; it is refused at once.
        {Path("fifo"), 8, FileRead::NotRegular, "", "not a regular file"},
        {"/dev/zero", 4u << 20, FileRead::NotRegular, "", "not a regular file"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.path);
        // Both outputs start filled, so the call must clear the bytes on refusal and the reason on
        // success.
        std::string bytes = "left over";
        std::string reason = "left over";
        EXPECT_EQ(platform::ReadRegularFile(row.path, row.limit, bytes, reason), row.status);
        EXPECT_EQ(bytes, row.bytes);
        EXPECT_EQ(reason, row.reason);
    }
}

TEST_F(RegularFileTest, LimitsOfWholeMebibytesAreToldInMebibytes) {
    const std::string big = Write("big", "");
    // One byte past the limit, with no megabyte of data written.
    std::filesystem::resize_file(big, (1u << 20) + 1);  // sparse
    std::string bytes;
    std::string reason;
    EXPECT_EQ(platform::ReadRegularFile(big, 1u << 20, bytes, reason), FileRead::TooBig);
    EXPECT_EQ(reason, "larger than 1 MiB");
}

TEST_F(RegularFileTest, AnUnreadableFileIsFailedWithTheSystemsReason) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string locked = Write("locked", "secret");
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    std::string bytes;
    std::string reason;
    EXPECT_EQ(platform::ReadRegularFile(locked, 64, bytes, reason), FileRead::Failed);
    EXPECT_EQ(reason, "Permission denied");
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
