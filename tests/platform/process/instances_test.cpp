// Instance registration across processes: a live instance is seen, a dead one
// is not, and the folder must be private.
#include <gtest/gtest.h>

#include <unistd.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/application.h"
#include "platform/instances.h"

namespace {

// Forks real child processes to check that a registered instance is seen by another process while
// it lives, and that module name and scope keep instances apart. Each fixture test has a temporary
// runtime folder of its own, so instances elsewhere do not count. Two pipes keep parent and child
// in step: the child reports its registration, then stays alive until the parent closes its end.
// The tests without the fixture check which folder is chosen from XDG_RUNTIME_DIR, and how display
// names become scopes.
class InstancesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array. It makes
        // the folder with mode 0700, as private as registration demands.
        char pattern[] = "/tmp/lumen-instances-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        platform::Application application;
        application.name = "lumen";
        application.runtimeFolder = m_folder;
        ASSERT_TRUE(platform::SetApplication(application));
    }
    void TearDown() override {
        platform::UnregisterRunningInstance();
        std::string command = "rm -rf '" + m_folder + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // Runs a child that registers and then waits for a byte on a pipe.
    pid_t StartChildInstance(int& release, const std::string& scope = "") {
        // ready carries the child's answer and hold keeps the child alive. The caller gets the
        // write end of hold in release and must close it, then wait for the returned pid.
        int ready[2], hold[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(hold), 0);
        pid_t pid = fork();
        if (pid == 0) {
            // The child must drop its own copy of the write end. With that open, its read on hold
            // would never see the end of the pipe when the parent closes release.
            close(hold[1]);
            close(ready[0]);
            platform::InstanceCheck check = platform::RegisterRunningInstance("LUMEN", scope);
            char c = check.registered ? 'y' : 'n';
            (void)!write(ready[1], &c, 1);
            (void)!read(hold[0], &c, 1);
            // Ends at once, without the exit handlers and static destructors inherited from the
            // parent, and without unregistering.
            _exit(0);
        }
        char c = 0;
        // Blocks until the child has tried to register, so the caller's own registration cannot
        // run ahead of it.
        EXPECT_EQ(read(ready[0], &c, 1), 1);
        EXPECT_EQ(c, 'y');
        close(ready[0]);
        close(ready[1]);
        close(hold[0]);
        release = hold[1];
        return pid;
    }
    std::string m_folder;
};

TEST_F(InstancesTest, FirstInstanceSeesNoOther) {
    platform::InstanceCheck check = platform::RegisterRunningInstance("LUMEN");
    EXPECT_TRUE(check.registered) << check.error;
    EXPECT_FALSE(check.otherRunning);
}

TEST_F(InstancesTest, LiveInstanceInAnotherProcessIsSeenAndGoneOneIsNot) {
    int release = -1;
    pid_t child = StartChildInstance(release);
    EXPECT_TRUE(platform::RegisterRunningInstance("LUMEN").otherRunning);
    platform::UnregisterRunningInstance();

    // Closing the last write end lets the child's read return, and the child exits. Waiting for it
    // matters: until it has ended, it may still hold its lock.
    close(release);
    int status = 0;
    waitpid(child, &status, 0);
    // The child ended without unregistering: its lock died with it.
    EXPECT_FALSE(platform::RegisterRunningInstance("LUMEN").otherRunning);
}

TEST_F(InstancesTest, OtherModulesDoNotCount) {
    int release = -1;
    pid_t child = StartChildInstance(release);
    EXPECT_FALSE(platform::RegisterRunningInstance("OTHER").otherRunning);
    close(release);
    waitpid(child, nullptr, 0);
}

TEST_F(InstancesTest, InstancesCountOnlyWithinTheirScope) {
    int release = -1;
    pid_t child = StartChildInstance(release, ":0");
    // The child is registered under ":0". 3A is the hexadecimal code of the colon, so "_3a0" could
    // pass for an escaped ":0"; it must still count as another scope, as must the empty one.
    struct Row {
        const char* scope;
        bool seen;
    };
    // ":0.0" and ":00" are other texts than ":0": the caller decides what one
    // scope is; the names on disk never mix them up.
    for (Row row : {Row{":0", true}, Row{":1", false}, Row{":0.0", false}, Row{":00", false}, Row{"", false},
                    Row{"_3a0", false}}) {
        SCOPED_TRACE(row.scope);
        platform::InstanceCheck check = platform::RegisterRunningInstance("LUMEN", row.scope);
        EXPECT_TRUE(check.registered) << check.error;
        EXPECT_EQ(check.otherRunning, row.seen);
        // Each row starts without a registration left by the row before.
        platform::UnregisterRunningInstance();
    }
    close(release);
    waitpid(child, nullptr, 0);
}

TEST_F(InstancesTest, FolderOpenToOthersIsRefused) {
    // Undoes the private mode that mkdtemp gave the folder; registration must then fail with an
    // error that says why.
    chmod(m_folder.c_str(), 0777);
    platform::InstanceCheck check = platform::RegisterRunningInstance("LUMEN");
    EXPECT_FALSE(check.registered);
    EXPECT_NE(check.error.find("open to others"), std::string::npos) << check.error;
}

// Without a runtime folder of its own, the program's instances meet in
// $XDG_RUNTIME_DIR, or in a private folder under /tmp when that cannot be used.
TEST(InstancesFolder, UnusableRuntimeFolderFallsBackToAPrivateOneUnderTmp) {
    char pattern[] = "/tmp/lumen-xdg-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string xdg = pattern;
    platform::Application application;
    // The process id in the name gives this run a fallback folder of its own, which can be deleted
    // at the end. Process 1234 of user 1000 would get /tmp/lumen1234-1000.
    application.name = "lumen" + std::to_string(getpid());
    ASSERT_TRUE(platform::SetApplication(application));
    const std::string fallback = "/tmp/" + application.name + "-" + std::to_string(getuid());
    struct Row {
        const char* name;
        std::string value;   // "" unsets it
        std::string folder;  // where the lock must be
    };
    // The variable counts only if it is an absolute path to a folder that exists. "gone" is never
    // created, so that row falls back just as the unset and relative ones do.
    for (const Row& row : {Row{"usable", xdg, xdg + "/" + application.name}, Row{"missing", xdg + "/gone", fallback},
                           Row{"unset", "", fallback}, Row{"relative", "relative/run", fallback}}) {
        SCOPED_TRACE(row.name);
        if (row.value.empty()) {
            unsetenv("XDG_RUNTIME_DIR");
        } else {
            setenv("XDG_RUNTIME_DIR", row.value.c_str(), 1);
        }
        const platform::InstanceCheck check = platform::RegisterRunningInstance("LUMEN");
        EXPECT_TRUE(check.registered) << check.error;
        const std::string lock = row.folder + "/LUMEN." + std::to_string(getpid()) + ".lock";
        struct stat st {};
        EXPECT_EQ(stat(lock.c_str(), &st), 0) << lock;
        EXPECT_EQ(stat(row.folder.c_str(), &st), 0);
        // Only the permission bits are compared: the owner may do everything, others nothing.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        platform::UnregisterRunningInstance();
    }
    // The environment belongs to the whole process, so the last row's value must not reach later
    // tests.
    unsetenv("XDG_RUNTIME_DIR");
    ASSERT_EQ(std::system(("rm -rf '" + xdg + "' '" + fallback + "'").c_str()), 0);
}

// Every spelling of one X server is one scope; other servers are others.
TEST(XServerScope, EverySpellingOfOneServerIsOneScope) {
    // Local spellings become the path of the server's socket and lose the screen: ":47.1" is
    // screen 1 of server 47 and gives X47, and ":047" loses its leading zero. A numeric address
    // gives "tcp", address and server number, whether or not a protocol stands before it. A socket
    // path loses only its screen, and text without a display number comes back unchanged.
    struct Row {
        const char* display;
        const char* scope;
    };
    // clang-format off
    const Row rows[] = {
        {":47",              "/tmp/.X11-unix/X47"},
        {":47.0",            "/tmp/.X11-unix/X47"},
        {":47.1",            "/tmp/.X11-unix/X47"},
        {"unix:47",          "/tmp/.X11-unix/X47"},
        {"unix:47.0",        "/tmp/.X11-unix/X47"},
        {"unix/:47",         "/tmp/.X11-unix/X47"},
        {"local/:047",       "/tmp/.X11-unix/X47"},
        {":48",              "/tmp/.X11-unix/X48"},
        {"127.0.0.1:47",     "tcp 127.0.0.1 47"},
        {"tcp/127.0.0.1:47.2", "tcp 127.0.0.1 47"},
        {"inet/127.0.0.1:47", "tcp 127.0.0.1 47"},
        {"[::1]:47",         "tcp ::1 47"},
        {"/private/tmp/launchd/org.xquartz:0.0", "/private/tmp/launchd/org.xquartz:0"},
        {"",                 ""},
        {"no-number",        "no-number"},
        {"host:x",           "host:x"},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.display);
        EXPECT_EQ(platform::XServerScope(row.display), row.scope);
    }
}

}  // namespace
