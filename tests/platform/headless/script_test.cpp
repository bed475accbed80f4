// The headless backend: input scripts, virtual time, and runs that end by
// themselves or are ended with an error instead of hanging.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <png.h>

#include "platform/headless.h"
#include "platform/testing.h"
#include "user/window_internal.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace {

using platform::InputEvent;
using platform::ScriptEvent;
using Kind = InputEvent::Kind;

// Flattens an event into one line with its time first, so that a whole script can be compared as a
// list of strings. A button event marked atCursor leaves out its coordinates: "100 down 1" beside
// "5270 down 0 10,10".
std::string Describe(const ScriptEvent& e) {
    std::string s = std::to_string(e.atMillis) + " ";
    if (e.kind == ScriptEvent::Kind::Screenshot) return s + "screenshot " + e.path;
    if (e.kind == ScriptEvent::Kind::Selection)
        return s + (e.selection == platform::Selection::Clipboard ? "clipboard" : "primary") +
               (e.clearSelection ? " none" : " [" + e.path + "]");
    const InputEvent& i = e.input;
    switch (i.kind) {
    case Kind::MouseMove: return s + "move " + std::to_string(i.x) + "," + std::to_string(i.y);
    case Kind::ButtonDown:
        return s + "down " + std::to_string(i.button) +
               (e.atCursor ? "" : " " + std::to_string(i.x) + "," + std::to_string(i.y));
    case Kind::ButtonUp:
        return s + "up " + std::to_string(i.button) +
               (e.atCursor ? "" : " " + std::to_string(i.x) + "," + std::to_string(i.y));
    case Kind::KeyDown: return s + "keydown " + std::to_string(i.vk);
    case Kind::KeyUp: return s + "keyup " + std::to_string(i.vk);
    // The cast prints the character as a code from 0 to 255; a signed char above 127 would come
    // out negative.
    case Kind::Text: return s + "text " + std::to_string(static_cast<uint8_t>(i.ch));
    case Kind::CloseRequest: return s + "close";
    case Kind::Quit: return s + "quit";
    case Kind::Wheel: return s + "wheel " + std::to_string(i.wheel);
    case Kind::WindowMoved: return s + "moved";
    }
    // Reached only by a kind without a case above; the text is then just the time and a blank.
    return s;
}

TEST(InputScript, ParsesEveryCommandWithAbsoluteAndRelativeTimes) {
    // Relative times count from the line before, even after an "at" that goes back: "at 100" after
    // 5270 is taken, and the "+5" that follows it gives 105. The events stay in script order and
    // are not sorted by time.
    const char* script =
        "# a comment, then a blank line\n"
        "\n"
        "at 5000 move 320 240\n"
        "+100 key F1\n"
        "+100 key alt+f4   # comments may follow\n"
        "+50 type hI!\n"
        "+0 screenshot out/a.png\n"
        "+20 click left 10 10\n"
        "at 100 press right\n"
        "+5 release right\n"
        "+5 dblclick middle 1 2\n"
        "+1 keydown shift\n"
        "+1 keyup SHIFT\n"
        "+1 close\n"
        "+1 quit\n"
        "+1 wheel -2\n"
        "+1 clipboard  two blanks # kept\n"
        "+0 primary\n"
        "+0 clipboard -\n";
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript(script, events, error)) << error;
    std::vector<std::string> got;
    for (const ScriptEvent& e : events) got.push_back(Describe(e));
    // One command may make several events. A chord presses its modifier first and releases it last
    // (18, 115, 115, 18 for alt+f4), and "I" and "!" are typed inside a shift (16). A click with
    // coordinates moves first, and a double click is one move and two down and up pairs. Two wheel
    // notches down give -240, 120 for each. Clipboard text loses only the one blank after the
    // command and keeps its "#"; no text, or "-", clears the selection.
    std::vector<std::string> expected{
        "5000 move 320,240", "5100 keydown 112",
        "5100 keyup 112",    "5200 keydown 18",
        "5200 keydown 115",  "5200 keyup 115",
        "5200 keyup 18",     "5250 keydown 72",
        "5250 keyup 72",     "5250 keydown 16",
        "5250 keydown 73",   "5250 keyup 73",
        "5250 keyup 16",     "5250 keydown 16",
        "5250 keydown 49",   "5250 keyup 49",
        "5250 keyup 16",     "5250 screenshot out/a.png",
        "5270 move 10,10",   "5270 down 0 10,10",
        "5270 up 0 10,10",   "100 down 1",
        "105 up 1",          "110 move 1,2",
        "110 down 2 1,2",    "110 up 2 1,2",
        "110 down 2 1,2",    "110 up 2 1,2",
        "111 keydown 16",    "112 keyup 16",
        "113 close",         "114 quit",
        "115 wheel -240",    "116 clipboard [ two blanks # kept]",
        "116 primary none",  "116 clipboard none",
    };
    EXPECT_EQ(got, expected);
}

// The example in the backend's README is a script the parser takes: it starts at
// 5000 ms and ends with the second screenshot at 6850 ms.
TEST(InputScript, TheReadmeExampleParses) {
    // A README that cannot be opened reads as an empty string, so the search for the marker below
    // reports it.
    std::ifstream in(std::string(TARVO_SOURCE_DIR) + "/platform/backend/headless/README.md");
    std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The marker holds the fence and the script's first line, so other code blocks in the README
    // are not taken for it.
    const size_t begin = readme.find("```\n# saver-wake.txt\n");
    ASSERT_NE(begin, std::string::npos) << "the README's example script";
    // The search starts after the three opening backticks, or it would find the opening fence
    // again.
    const size_t end = readme.find("```", begin + 3);
    ASSERT_NE(end, std::string::npos);
    // Skips four characters, the backticks and their line break, and stops just before the closing
    // fence.
    const std::string script = readme.substr(begin + 4, end - begin - 4);
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript(script, events, error)) << error;
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(Describe(events.front()), "5000 move 320,240");
    EXPECT_EQ(Describe(events.back()), "6850 screenshot out/after.png");
}

TEST(InputScript, RejectsBadLinesWithTheLineNumber) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"move 1 2", "line 1: a line starts with a time"},
        {"\n+x move 1 2", "line 2: bad time 'x'"},
        {"at move 1 2", "line 1: bad time 'move'"},
        {"+5", "line 1: a command is missing"},
        {"+5 jump", "line 1: unknown command 'jump'"},
        {"+5 key f99", "line 1: unknown key 'f99'"},
        {"+5 key ctrl+", "line 1: unknown key ''"},
        {"+5 click left 3", "line 1: a y coordinate is missing"},
        {"+5 click thumb", "line 1: unknown button 'thumb'"},
        {"+5 move 1", "line 1: move needs x and y"},
        {"+5 move 1 2 3", "line 1: unexpected '3'"},
        {"+5 screenshot", "line 1: screenshot needs a file name"},
        {"+5 wheel", "line 1: wheel needs a number of notches from -100 to 100"},
        {"+5 wheel 101", "line 1: wheel needs a number of notches from -100 to 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(platform::ParseInputScript(c.script, events, error));
        // Finding the text at position 0 makes this a prefix test, so the parser may add more
        // after the expected words.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(events.empty());
    }
}

TEST(InputScript, LinesAreBoundedInLength) {
    // "+5 type " is 8 characters, so this line is exactly as long as the limit allows.
    const std::string longest = "+5 type " + std::string(platform::MaxScriptLineLength - 8, 'a');
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript("+1 key a\n" + longest + "\n", events, error)) << error;
    // Each "a" is a key down and a key up, and so is the "key a" line before them: 2 + 2 * 4088 =
    // 8178 events at a limit of 4096.
    EXPECT_EQ(events.size(), 2 + 2 * (platform::MaxScriptLineLength - 8));
    // One character more, even a carriage return, and the line is refused before
    // a single event is made of it (a 5 MB "type" line once cost gigabytes).
    for (const std::string& tooLong : {longest + "a", longest + "\r", std::string(5'000'000, 'x')}) {
        // Drops the events of the script accepted before, so that the check for an empty list
        // speaks of this parse alone.
        events.clear();
        EXPECT_FALSE(platform::ParseInputScript("+1 key a\n" + tooLong, events, error));
        // The limit is spelled out here, so a change of MaxScriptLineLength must change this text
        // too.
        EXPECT_EQ(error, "line 2: longer than 4096 characters");
        EXPECT_TRUE(events.empty());
    }
}

// The events a script may queue are bounded too: many long "type" lines are
// refused at the line that goes past the bound, with nothing queued, and so are
// scripts that together would go past it.
TEST(InputScript, EventsAreBoundedInNumber) {
    const std::string typed = "+1 type " + std::string(4000, 'a') + "\n";  // 8000 events
    std::string script;
    // The division rounds down: this many lines stay within the bound, and one more goes past it.
    // That is why the error below names line fitting + 1.
    const size_t fitting = platform::MaxScriptEvents / 8000;
    for (size_t i = 0; i < fitting; ++i) script += typed;
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript(script, events, error)) << error;
    EXPECT_EQ(events.size(), fitting * 8000);
    events.clear();
    // Fills the script up to 1250 lines, 10,000,000 events. The test needs a bound below that, or
    // no line would be added and nothing refused.
    for (size_t i = fitting; i < 1250; ++i) script += typed;
    EXPECT_FALSE(platform::ParseInputScript(script, events, error));
    EXPECT_EQ(error, "line " + std::to_string(fitting + 1) + ": the script makes more than " +
                         std::to_string(platform::MaxScriptEvents) + " events");
    EXPECT_TRUE(events.empty());

    platform::HeadlessBackend backend;
    std::string half;
    // Either half fits alone. Rounding up makes the two together one line too many when the
    // fitting count is odd: were it 125, 63 lines twice would be 126, or 1,008,000 events.
    for (size_t i = 0; i < (fitting + 1) / 2; ++i) half += typed;
    ASSERT_TRUE(backend.AddScript(half, error)) << error;
    // Taken between the two calls, so that the refused script can be shown to leave the queue as
    // it was.
    const size_t waiting = backend.PendingEvents();
    EXPECT_FALSE(backend.AddScript(half, error));
    EXPECT_NE(error.find("more than " + std::to_string(platform::MaxScriptEvents) + " events"), std::string::npos)
        << error;
    EXPECT_EQ(backend.PendingEvents(), waiting) << "nothing of the refused script is queued";
}

// A window that closes on any key and ends the loop, as the saver does.
LRESULT CLOSEONKEYPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Posted rather than sent, so the key message is finished before the window goes.
    // DefWindowProc then answers WM_CLOSE by destroying the window, which brings WM_DESTROY and
    // the quit message.
    case WM_KEYDOWN: PostMessage(hwnd, WM_CLOSE, 0, 0); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// The body most runs here share: it opens a window over the whole screen and pumps messages until
// WM_QUIT, whose wParam becomes the result. A key gives 0, while a run ended by the backend gives
// RunErrorQuitCode. -2 and -3 mark a class or window that could not be made. A period of 0 sets no
// timer, which leaves the script as the only source of input.
int16_t RunCloseOnKeyWindow(UINT timerPeriod) {
    WNDCLASS wc;
    wc.lpfnWndProc = CLOSEONKEYPROC;
    wc.lpszClassName = "CloseOnKey";
    // The screenshot test counts on this brush and on the window covering the screen: every pixel
    // must be white.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    if (!RegisterClass(&wc)) return -2;
    HWND w = CreateWindowEx(WS_EX_TOPMOST, "CloseOnKey", "", WS_POPUP | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                            GetSystemMetrics(SM_CYSCREEN), 0, 0, 0, nullptr);
    if (!w) return -3;
    // Without a callback the timer arrives as WM_TIMER, which the window ignores. It only keeps
    // the loop supplied with messages, so such a run never waits for nothing.
    if (timerPeriod) SetTimer(w, 1, timerPeriod, nullptr);
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int16_t>(msg.wParam);
}

platform::HeadlessOptions SmallScreen() {
    platform::HeadlessOptions options;
    // The screenshot test checks the saved picture against this width and height.
    options.screen = platform::ScreenSpec{64, 48, platform::ColorMode::Colors16};
    return options;
}

TEST(ScriptedRun, EndsByItselfWhenTheScriptClosesTheWindow) {
    DWORD endedAt = 0;
    // The key is due at 1000 + 500 = 1500 ms. The 50 ms timer fires many times on the way and must
    // not shift that time.
    platform::ScriptedRun run = platform::RunScripted(SmallScreen(), "at 1000 move 5 5\n+500 key escape\n", [&] {
        int16_t code = RunCloseOnKeyWindow(50);
        // Read inside the body, while the platform still runs and its virtual clock can be asked.
        endedAt = GetTickCount();
        return code;
    });
    EXPECT_TRUE(run.started);
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(endedAt, 1500u);  // virtual time went straight to the key
    EXPECT_FALSE(platform::IsRunning());
}

TEST(ScriptedRun, ARunThatWouldWaitForeverEndsWithAnError) {
    platform::ScriptedRun run =
        platform::RunScripted(SmallScreen(), "+10 move 1 1\n", [] { return RunCloseOnKeyWindow(0); });
    // The body returns an int16_t, so the code is narrowed the same way before the two are
    // compared.
    EXPECT_EQ(run.exitCode, static_cast<int16_t>(platform::RunErrorQuitCode));
    EXPECT_NE(run.error.find("would wait forever"), std::string::npos) << run.error;
    EXPECT_STREQ(platform::LastRunError(), run.error.c_str());
}

TEST(ScriptedRun, ARunWithATimerEndsAtTheTimeLimit) {
    platform::HeadlessOptions options = SmallScreen();
    // The 50 ms timer always has a next message to give, so the check for an endless wait does not
    // catch this run; only the limit ends it.
    options.timeLimitMillis = 2000;
    platform::ScriptedRun run = platform::RunScripted(options, "", [] { return RunCloseOnKeyWindow(50); });
    EXPECT_EQ(run.exitCode, static_cast<int16_t>(platform::RunErrorQuitCode));
    EXPECT_NE(run.error.find("time limit of 2000 ms"), std::string::npos) << run.error;
}

TEST(ScriptedRun, ABadScriptDoesNotStartThePlatform) {
    bool ran = false;
    // The script is parsed before the platform starts, so one bad line means the body is never
    // called.
    platform::ScriptedRun run = platform::RunScripted(SmallScreen(), "+1 fly\n", [&] {
        ran = true;
        return int16_t{0};
    });
    EXPECT_FALSE(run.started);
    EXPECT_FALSE(ran);
    EXPECT_EQ(run.error, "line 1: unknown command 'fly'");
}

TEST(ScriptedRun, ScreenshotIsTakenOnceEverythingBeforeItIsDrawn) {
    std::filesystem::path dir = std::filesystem::path(TARVO_BINARY_DIR) / "test-output" / "headless";
    std::filesystem::create_directories(dir);
    std::filesystem::path file = dir / "white.png";
    // A picture left by an earlier run would otherwise pass the checks even if this run wrote
    // none.
    std::filesystem::remove(file);
    // The capture is due at 100 ms and the key that closes the window at 200 ms, so the window is
    // still up when the picture is taken.
    std::string script = "at 100 screenshot " + file.string() + "\n+100 key a\n";
    platform::ScriptedRun run = platform::RunScripted(SmallScreen(), script, [] {
        int16_t code = RunCloseOnKeyWindow(0);
        // Asked inside the body because the current backend is there only during the run.
        EXPECT_EQ(platform::CurrentHeadless()->ScreenshotsTaken().size(), 1u);
        EXPECT_GT(platform::CurrentHeadless()->PresentCount(), 0);
        return code;
    });
    EXPECT_EQ(run.error, "");
    // The window was painted white (its class brush) before the capture.
    png_image image{};
    // The simplified libpng calls refuse an image whose version is not set.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, file.string().c_str()));
    // Set between the two read calls: libpng then converts whatever the file holds to three bytes
    // a pixel, and the buffer size below follows from it, 64 * 48 * 3 = 9216 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(image.width, 64u);
    EXPECT_EQ(image.height, 48u);
    size_t notWhite = 0;
    // Counts colour bytes, not pixels: a black pixel would add 3.
    for (uint8_t v : pixels) notWhite += v != 255;
    EXPECT_EQ(notWhite, 0u);
}

TEST(ScriptedRun, AFailedScreenshotEndsTheRun) {
    // The key at 100 ms would end the run with 0, so the error code shows that the failed capture
    // ended it first.
    platform::ScriptedRun run = platform::RunScripted(
        SmallScreen(), "+0 screenshot /nonexistent/dir/x.png\n+100 key a\n", [] { return RunCloseOnKeyWindow(0); });
    EXPECT_EQ(run.exitCode, static_cast<int16_t>(platform::RunErrorQuitCode));
    EXPECT_NE(run.error.find("cannot write the screenshot"), std::string::npos) << run.error;
}

TEST(VirtualTime, CalendarReadsMoveTimeByTheQuantum) {
    platform::HeadlessOptions options = SmallScreen();
    options.calendarStartSeconds = 500;
    // Each calendar read moves the clock by 250 microseconds, so a second takes 1,000,000 / 250 =
    // 4000 reads.
    options.calendarReadQuantumMicros = 250;
    platform::ScriptedRun run = platform::RunScripted(options, "", [] {
        // A busy loop waiting for the next calendar second ends after a fixed count.
        DWORD start = GetCalendarSeconds();
        int reads = 0;
        while (GetCalendarSeconds() == start) ++reads;
        EXPECT_EQ(start, 500u);
        // The 4000 reads are the one that set start, 3998 that still saw second 500, and the last
        // one that saw 501 and left the loop uncounted.
        EXPECT_EQ(reads, 3998);
        EXPECT_EQ(GetTickCount(), 1000u);
        return int16_t{0};
    });
    EXPECT_EQ(run.error, "");
}

}  // namespace

namespace {

struct ModuleRun {
    HINSTANCE instance{0};
    std::string commandLine;
    HICON icon{0};
    HICON missingIcon{0};
    int16_t penModule{0};
};
// A global, because the module's entry is a plain function that cannot capture a test's locals. It
// outlives a run, so the test resets it before each one.
ModuleRun moduleRun;

// Notes what the module was started with and checks icon handles while the platform runs. Icon 100
// is in the module's table and 101 is not, so the second load must give 0.
int16_t TESTWINMAIN(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int16_t) {
    moduleRun.instance = instance;
    moduleRun.commandLine = commandLine;
    moduleRun.icon = LoadIcon(instance, 100);
    moduleRun.missingIcon = LoadIcon(instance, 101);
    // The handle names its resource, and loading it again gives the same handle.
    platform::user::IconInfo info;
    EXPECT_TRUE(platform::user::IconSource(moduleRun.icon, info));
    EXPECT_EQ(info.instance, instance);
    EXPECT_EQ(info.id, 100);
    EXPECT_EQ(LoadIcon(instance, 100), moduleRun.icon);
    // With instance 0 the icon is a system one, named by its predefined number and not by a
    // module's table.
    EXPECT_TRUE(platform::user::IconSource(LoadIcon(0, IDI_HAND()), info));
    EXPECT_EQ(info.instance, 0);
    EXPECT_EQ(info.id, 32513);
    EXPECT_FALSE(platform::user::IconSource(0x7777, info));
    moduleRun.penModule = GetSystemMetrics(SM_PENWINDOWS);
    // The script's space key ends this loop, so the module returns 0.
    return RunCloseOnKeyWindow(50);
}

const uint8_t iconBytes[4] = {1, 2, 3, 4};
// The id 100 must match the one TESTWINMAIN loads. The icon is only looked up and never drawn, so
// its bytes need not form a picture.
const platform::ResourceEntry resources[] = {{3, nullptr, 100, nullptr, iconBytes, sizeof iconBytes}};
// The count goes with the array: an entry added above is not seen until this number grows too.
const platform::ResourceTable resourceTable{resources, 1};
const platform::ModuleDefinition testModule{"TESTMOD", "test module", "WINDOWS", 0x030A,        "", "", 0,
                                            0,         nullptr,       0,         &resourceTable};

TEST(ScriptedRun, RunsAModuleWithItsCommandLineResourcesAndPenSwitch) {
    moduleRun = ModuleRun{};
    // Set before the run starts and read by TESTWINMAIN through GetSystemMetrics.
    platform::testing::SetPenWindowsModule(0x1234);
    platform::ScriptedRun run =
        platform::RunModuleScripted(testModule, TESTWINMAIN, "/s", SmallScreen(), "at 200 key space\n");
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(moduleRun.instance, 0);
    EXPECT_EQ(moduleRun.commandLine, "/s");
    EXPECT_NE(moduleRun.icon, 0);
    EXPECT_EQ(moduleRun.missingIcon, 0);
    EXPECT_EQ(moduleRun.penModule, 0x1234);

    // Stop turned the pen switch off again.
    moduleRun = ModuleRun{};
    // The same module runs again without the switch being set, so a value kept from the first run
    // would show here.
    run = platform::RunModuleScripted(testModule, TESTWINMAIN, "", SmallScreen(), "at 200 key space\n");
    EXPECT_EQ(moduleRun.penModule, 0);
}

}  // namespace

namespace {

TEST(ScriptedRun, FilteredWaitsThatCanNeverBeSatisfiedEndToo) {
    platform::ScriptedRun run = platform::RunScripted(SmallScreen(), "", [] {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "Idle";
        RegisterClass(&wc);
        HWND a = CreateWindow("Idle", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
        HWND b = CreateWindow("Idle", "", WS_POPUP, 20, 0, 10, 10, 0, 0, 0, nullptr);
        // A timer runs, but for another window than the one waited for.
        SetTimer(b, 1, 10, nullptr);
        MSG msg;
        // The filter lets through only keys for window a. The script is empty and the timer
        // belongs to b, so nothing can match, and the wait ends with WM_QUIT.
        EXPECT_FALSE(GetMessage(&msg, a, WM_KEYFIRST, WM_KEYLAST));
        EXPECT_EQ(msg.message, WM_QUIT);
        // Waiting for anything, the other window's timer comes in virtual time.
        WaitMessage();
        // The earlier error does not stop the clock: b's timer still comes due and its message can
        // be taken.
        EXPECT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, WM_TIMER);
        EXPECT_EQ(msg.hwnd, b);
        return int16_t{0};
    });
    // The body returned 0 itself, so the error text is what tells that a wait was cut short.
    EXPECT_NE(run.error.find("would wait forever"), std::string::npos) << run.error;
    MSG msg;
    // With no platform running, GetMessage reports quit at once, so a stray message loop ends too.
    EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));  // and with no platform at all
    EXPECT_EQ(msg.wParam, platform::RunErrorQuitCode);
}

}  // namespace
