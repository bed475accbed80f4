// A quit signal reaches the platform as one Quit event, and a signal caught
// before Start is forgotten.
#include <gtest/gtest.h>

#include <csignal>

#include "backend/desktop/quit_events.h"

namespace {

using platform::InputEvent;
using platform::desktop::QuitEvents;

TEST(QuitEvents, EachSignalIsOneQuitEvent) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QuitEvents quit;
        quit.Start();
        InputEvent event;
        EXPECT_FALSE(quit.Pending());
        EXPECT_FALSE(quit.Take(event));

        // A handler set by Start runs on this thread before raise returns, so Pending can be read
        // at once without waiting.
        std::raise(signal);
        EXPECT_TRUE(quit.Pending());
        // Stale key data goes in first, so the vk check below shows that Take rewrites the event
        // and not just its kind.
        event.kind = InputEvent::Kind::KeyDown;
        event.vk = 13;
        ASSERT_TRUE(quit.Take(event));
        EXPECT_EQ(event.kind, InputEvent::Kind::Quit);
        EXPECT_EQ(event.vk, 0) << "the rest of the event is cleared";
        EXPECT_FALSE(quit.Pending()) << "one Quit per signal";
        EXPECT_FALSE(quit.Take(event));
        quit.Stop();
    }
}

TEST(QuitEvents, StartForgetsASignalCaughtBefore) {
    QuitEvents first;
    first.Start();
    // Raised between Start and Stop, because SIGTERM under its default action would end the test
    // process.
    std::raise(SIGTERM);
    InputEvent event;
    ASSERT_TRUE(first.Take(event));
    first.Stop();

    QuitEvents second;
    second.Start();
    EXPECT_FALSE(second.Pending());
    EXPECT_FALSE(second.Take(event));
    second.Stop();
}

}  // namespace
