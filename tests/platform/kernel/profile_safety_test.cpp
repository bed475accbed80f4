// Private profile files under stress: a write that dies before its rename, a
// disk that fills up, and processes writing the same file at once.
#include <signal.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>

#include "kernel_fixture.h"
#include "platform/profile.h"
#include "win16/kernel.h"

namespace {

constexpr const char* Ini = "control.ini";
const std::string OriginalIni = "[ScreenSaver.Lanterna]\nPWProtected=1\nShowtype=3\n\n[ScreenSaver]\nPassword=kiC\n";

// Runs work in a child process and returns its exit status (or -1 when it died).
template <typename Work>
int InChild(Work work) {
    pid_t pid = fork();
    if (pid == 0) _exit(work());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

TEST_F(ProfileTest, CrashBeforeRenameLeavesTheOldFileWhole) {
    WriteRaw(Ini, OriginalIni);
    platform::testing::CrashBeforeRename(true);
    EXPECT_FALSE(WritePrivateProfileString("ScreenSaver", "Password", "NEW", Ini));
    EXPECT_EQ(ReadRaw(Ini), OriginalIni);
    EXPECT_EQ(TemporaryFiles(), 1) << "the dead write leaves its temporary file";

    // The switch was for one write; the next one succeeds and clears the leftover.
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", "Password", "NEW", Ini));
    EXPECT_EQ(TemporaryFiles(), 0);
    char password[21];
    GetPrivateProfileString("ScreenSaver", "Password", "", password, sizeof password, Ini);
    EXPECT_STREQ(password, "NEW");
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Lanterna", "Showtype", 0, Ini), 3u);
}

TEST_F(ProfileTest, DeadWritesThroughASymbolicLinkLeaveNoTemporaryFilesBehind) {
    // control.ini is a link into another folder: the temporary files are made
    // next to the link's target, and the next write clears them there.
    const std::string elsewhere = m_root + "/elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::create_directories(m_home);
    {
        std::ofstream target(elsewhere + "/shared.ini");
        target << OriginalIni;
    }
    std::filesystem::create_symlink(elsewhere + "/shared.ini", PathOf(Ini));
    auto temporaries = [&] {
        int count = 0;
        for (auto& entry : std::filesystem::directory_iterator(elsewhere))
            if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++count;
        return count;
    };
    for (int i = 0; i < 3; ++i) {
        platform::testing::CrashBeforeRename(true);
        EXPECT_FALSE(WritePrivateProfileString("ScreenSaver", "Password", "NEW", Ini));
        EXPECT_EQ(temporaries(), 1) << "each write clears the one before it";
    }
    ASSERT_TRUE(WritePrivateProfileString("ScreenSaver", "Password", "NEW", Ini));
    EXPECT_EQ(temporaries(), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf(Ini)));
    char password[21];
    GetPrivateProfileString("ScreenSaver", "Password", "", password, sizeof password, Ini);
    EXPECT_STREQ(password, "NEW");
}

TEST_F(ProfileTest, FullDiskFailsTheWriteAndKeepsTheOldFile) {
    WriteRaw(Ini, OriginalIni);
    // The child may write files of at most 200 bytes: the rewrite cannot fit.
    int result = InChild([] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{200, 200};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 100;
        return static_cast<int>(WritePrivateProfileString("Big", "Value", std::string(1000, 'v').c_str(), Ini));
    });
    EXPECT_EQ(result, 0) << "the failed write must report failure";
    EXPECT_EQ(ReadRaw(Ini), OriginalIni);
    EXPECT_EQ(TemporaryFiles(), 0) << "a failed write removes its temporary file";
}

TEST_F(ProfileTest, ProcessesWritingAtOnceLoseNoEntry) {
    constexpr int Writes = 60;
    WriteRaw(Ini, OriginalIni);
    auto writer = [](char prefix) {
        return [prefix] {
            for (int i = 0; i < Writes; ++i) {
                std::string key = std::string(1, prefix) + std::to_string(i);
                if (!WritePrivateProfileString("Race", key.c_str(), std::to_string(i).c_str(), Ini)) return 1;
                // Both also rewrite one shared entry, so the two edit the same lines.
                if (!WritePrivateProfileString("Race", "Last", key.c_str(), Ini)) return 1;
            }
            return 0;
        };
    };
    pid_t first = fork();
    if (first == 0) _exit(writer('A')());
    pid_t second = fork();
    if (second == 0) _exit(writer('B')());
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    int firstStatus = 0, secondStatus = 0;
    ASSERT_EQ(waitpid(first, &firstStatus, 0), first);
    ASSERT_EQ(waitpid(second, &secondStatus, 0), second);
    ASSERT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);
    ASSERT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0);

    for (char prefix : {'A', 'B'}) {
        for (int i = 0; i < Writes; ++i) {
            std::string key = std::string(1, prefix) + std::to_string(i);
            SCOPED_TRACE(key);
            EXPECT_EQ(GetPrivateProfileInt("Race", key.c_str(), -1, Ini), static_cast<UINT>(i));
        }
    }
    EXPECT_EQ(GetPrivateProfileInt("ScreenSaver.Lanterna", "Showtype", 0, Ini), 3u);
    EXPECT_EQ(TemporaryFiles(), 0);
}
