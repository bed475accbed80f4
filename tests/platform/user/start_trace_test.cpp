// The start-up trace: the first top-level window's creation, the timer ticks
// and the first present that shows a lit pixel, in that order, and nothing
// after that pixel; nothing at all while it is off.
#include <string>
#include <vector>

#include "platform/start_trace.h"
#include "user_fixture.h"

namespace {

// The moments the trace wrote, without their times.
std::vector<std::string> Moments(const std::string& written) {
    std::vector<std::string> moments;
    size_t at = 0;
    while ((at = written.find(" ms: ", at)) != std::string::npos) {
        at += 5;
        const size_t end = written.find('\n', at);
        moments.push_back(written.substr(at, end - at));
        at = end;
    }
    return moments;
}

class StartTraceTest : public UserTest {
protected:
    // A black popup whose second tick paints one white pixel.
    void RunTicks(int ticks) {
        int seen = 0;
        recorder.handler = [&seen](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_TIMER || ++seen != 2) return std::nullopt;
            HDC dc = GetDC(hwnd);
            SetPixel(dc, 5, 5, RGB(255, 255, 255));
            ReleaseDC(hwnd, dc);
            return 0;
        };
        HWND popup = Popup(0, 0, ScreenWidth, ScreenHeight);
        HDC dc = GetDC(popup);
        PatBlt(dc, 0, 0, ScreenWidth, ScreenHeight, BLACKNESS);
        ReleaseDC(popup, dc);
        SetTimer(popup, 1, 50, nullptr);
        for (int i = 0; i < ticks; ++i) {
            Advance(50);
            Pump();
        }
        KillTimer(popup, 1);
        DestroyWindow(popup);
    }
};

TEST_F(StartTraceTest, TheMomentsComeInOrderAndEndWithTheFirstLitPixel) {
    ::testing::internal::CaptureStderr();
    platform::EnableStartTrace();
    RunTicks(4);
    const std::vector<std::string> moments = Moments(::testing::internal::GetCapturedStderr());
    const std::vector<std::string> expected{
        "WM_CREATE sent to the first top-level window",
        "WM_CREATE of the first top-level window returned",
        "WM_TIMER dispatched",
        "WM_TIMER done, its drawing presented",
        "WM_TIMER dispatched",
        "the first lit pixel presented",
    };
    EXPECT_EQ(moments, expected);
}

TEST_F(StartTraceTest, OffItWritesNothing) {
    ::testing::internal::CaptureStderr();
    RunTicks(3);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
