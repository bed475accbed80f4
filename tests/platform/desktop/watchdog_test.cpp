// The watch's hook: a check or a sleep that finds the connection readable hands
// it to the hook, a quiet connection costs a hook call only now and then, and
// a sleep looks at what came before it.
#include <gtest/gtest.h>

#include <unistd.h>
#include <sys/socket.h>

#include "backend/desktop/watchdog.h"

namespace {

using platform::desktop::Watchdog;

// A connection of two sockets: the test writes to `peer`, the watch reads `own`.
struct Connection {
    Connection() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0); }
    ~Connection() {
        close(fds[0]);
        close(fds[1]);
    }
    int own() const { return fds[0]; }
    void Send() const { ASSERT_EQ(write(fds[1], "x", 1), 1); }
    // What the hook does: reads what came, as the display library does.
    void Drain() const {
        char buffer[64];
        while (read(fds[0], buffer, sizeof buffer) > 0) {
        }
    }
    int fds[2]{-1, -1};
};

TEST(WatchdogHook, ChecksTendWhatComesAndAQuietConnectionRarely) {
    Connection connection;
    Watchdog watchdog;
    int tends = 0;
    bool lastReadable = true;
    watchdog.Start(connection.own(), "lost\n", [&](bool readable) {
        ++tends;
        lastReadable = readable;
        connection.Drain();
    });
    watchdog.Check();
    EXPECT_EQ(tends, 1) << "the first check tends: events may already have been read off the socket";
    EXPECT_FALSE(lastReadable) << "with nothing to read";
    for (int i = 0; i < 63; ++i) watchdog.Check();
    EXPECT_EQ(tends, 1) << "a quiet connection is not tended at every check";
    watchdog.Check();
    EXPECT_EQ(tends, 2) << "but every 64th check";
    EXPECT_FALSE(lastReadable);

    for (int round = 0; round < 3; ++round) {
        connection.Send();
        watchdog.Check();
        EXPECT_EQ(tends, 3 + round) << "what came is tended at the next check";
        EXPECT_TRUE(lastReadable) << "as something to read";
    }
    watchdog.Check();
    EXPECT_EQ(tends, 5) << "once read, it is not tended again";
    watchdog.Stop();
}

TEST(WatchdogHook, SleepTendsWhatCameBeforeIt) {
    Connection connection;
    Watchdog watchdog;
    int tends = 0;
    watchdog.Start(connection.own(), "lost\n", [&](bool) {
        ++tends;
        connection.Drain();
    });
    platform::VirtualClock clock;
    connection.Send();
    // A deadline already reached: no wait, but the look at the connection.
    watchdog.SleepUntil(clock, clock.Nanoseconds());
    EXPECT_EQ(tends, 1);
    watchdog.Stop();
    watchdog.SleepUntil(clock, clock.Nanoseconds());
    EXPECT_EQ(tends, 1) << "a stopped watch has no hook";
}

}  // namespace
