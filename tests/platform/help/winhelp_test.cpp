// The help program: WinHelp finds the file in the help folders (in order, and
// only by a plain name), opens the help window on a topic, shows another topic
// in the same window, scrolls it, and closes it by Esc, Close or HELP_QUIT.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "help/help_state.h"
#include "platform/headless.h"
#include "platform/help.h"
#include "platform/platform.h"
#include "platform/testing.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace {

// Drives WinHelp through a headless display and checks what it leaves behind: the window found by
// class name, the shared helpState and the recorded list of calls. The fixture lays out two help
// folders, starts the display and creates the window that makes the requests; a case then writes
// its own help files before asking for a topic. Keys, wheel and close commands mostly go straight
// to the window procedure by SendMessage, and the last case also sends a wheel turn through the
// headless event script. The sample text here has two topics, so the cases can tell a change of
// topic from a new window.
constexpr char SampleHelp[] =
    ".title Sample Help\n"
    ".topic 9000 Passwords\n"
    "The first topic.\n"
    ".topic 9001 Dialogs\n"
    "The second topic.\n";

// Gives a case its own temporary root with the folders first and second, both empty, so a case
// decides which folder holds which file. A failed ASSERT in SetUp skips the case body, but
// TearDown still runs.
class WinHelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/tarvo-help-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        std::filesystem::create_directories(m_root + "/first");
        std::filesystem::create_directories(m_root + "/second");
        // An empty entry stands ahead of the two real folders, so a search has to get past it to
        // find any file.
        platform::SetHelpFolders({"", m_root + "/first", m_root + "/second"});
        platform::HeadlessOptions options;
        options.screen = platform::ScreenSpec{640, 480, platform::ColorMode::Colors256};
        std::string error;
        ASSERT_TRUE(platform::StartHeadless(options, "", error)) << error;
        WNDCLASS owner{};
        owner.lpfnWndProc = DefWindowProc;
        owner.lpszClassName = "Owner";
        // The class has to be registered before CreateWindow can use its name.
        ASSERT_NE(RegisterClass(&owner), 0);
        m_owner = CreateWindow("Owner", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
    }

    void TearDown() override {
        // The platform stops before the folder list is emptied and the files under it are deleted.
        platform::Stop();
        platform::SetHelpFolders({});
        std::error_code ignored;
        // The overload with an error code does not throw when something cannot be removed, so
        // cleanup does not fail the case.
        std::filesystem::remove_all(m_root, ignored);
    }

    // The path is relative to m_root, and its folder must exist already, since ofstream creates
    // files but no folders. Binary mode keeps the bytes as given.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream out(m_root + "/" + relative, std::ios::binary | std::ios::trunc);
        out << text;
    }

    static HWND HelpWindow() { return FindWindow("HelpWindow", nullptr); }

    // The buffer starts zeroed, so a window without a caption gives an empty string; a caption
    // longer than 99 characters would be cut.
    static std::string Caption(HWND hwnd) {
        char text[100]{};
        GetWindowText(hwnd, text, sizeof text);
        return text;
    }

    // Empties the message queue without waiting: PeekMessage returns 0 once nothing is left. The
    // closing cases call it so that anything the close has posted is handled before they check the
    // window.
    static void Pump() {
        MSG msg{};
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }

    std::string m_root;
    HWND m_owner{0};
};

TEST_F(WinHelpTest, ContextOpensTheTopicAndQuitClosesIt) {
    Write("second/control.hlp", SampleHelp);
    EXPECT_TRUE(WinHelp(m_owner, "control.hlp", HELP_CONTEXT, 9000));
    const HWND help = HelpWindow();
    ASSERT_NE(help, 0);
    EXPECT_TRUE(IsWindowVisible(help));
    EXPECT_EQ(GetActiveWindow(), help);
    EXPECT_EQ(Caption(help), "Sample Help");
    EXPECT_EQ(platform::help::helpState.context, 9000u);
    EXPECT_EQ(platform::help::helpState.text, "The first topic.");
    EXPECT_EQ(platform::help::helpState.path, m_root + "/second/control.hlp");
    // Another topic goes to the same window.
    EXPECT_TRUE(WinHelp(m_owner, "control.hlp", HELP_CONTEXT, 9001));
    EXPECT_EQ(HelpWindow(), help);
    EXPECT_EQ(platform::help::helpState.text, "The second topic.");
    EXPECT_TRUE(WinHelp(m_owner, "control.hlp", HELP_INDEX, 0));
    EXPECT_EQ(platform::help::helpState.context, 9000u);
    EXPECT_TRUE(WinHelp(m_owner, "control.hlp", HELP_QUIT, 0));
    EXPECT_FALSE(IsWindow(help));
    EXPECT_EQ(HelpWindow(), 0);
    EXPECT_TRUE(WinHelp(m_owner, "control.hlp", HELP_QUIT, 0));  // nothing open: still 1
    const auto& calls = platform::testing::HelpCalls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].hwnd, m_owner);
    EXPECT_EQ(calls[0].file, "control.hlp");
    EXPECT_EQ(calls[0].command, HELP_CONTEXT);
    EXPECT_EQ(calls[0].data, 9000u);
    EXPECT_EQ(calls[3].command, HELP_QUIT);
}

TEST_F(WinHelpTest, TheFirstFolderHoldingTheFileWinsAndNamesAreTakenWithoutRegardToCase) {
    // Both files have a topic 9000, so the number cannot tell them apart; the title in the caption
    // does.
    Write("first/control.hlp", ".title From First\n.topic 9000 A\nfirst\n");
    Write("second/control.hlp", SampleHelp);
    EXPECT_TRUE(WinHelp(m_owner, "CONTROL.HLP", HELP_CONTEXT, 9000));
    EXPECT_EQ(Caption(HelpWindow()), "From First");
    // The file found first decides, even when it lacks the topic.
    EXPECT_FALSE(WinHelp(m_owner, "control.hlp", HELP_CONTEXT, 9001));
}

TEST_F(WinHelpTest, MissingFilesTopicsAndUnsafeNamesGiveZeroAndNoWindow) {
    Write("second/control.hlp", SampleHelp);
    Write("second/broken.hlp", ".title T\nno topic yet\n");
    std::filesystem::create_directories(m_root + "/first/folder.hlp");
    ASSERT_EQ(mkfifo((m_root + "/first/pipe.hlp").c_str(), 0600), 0);
    Write("outside.hlp", SampleHelp);
    struct Case {
        const char* file;
        DWORD context;
    };
    const Case cases[] = {
        {"control.hlp", 1234},     // no such topic
        {"missing.hlp", 9000},     // no such file
        {"broken.hlp", 9000},      // refused by the reader
        {"folder.hlp", 9000},      // a folder, not a file
        {"pipe.hlp", 9000},        // never read (it would block)
        {"../outside.hlp", 9000},  // names with a folder are refused
        {"..\\outside.hlp", 9000}, {"c:outside.hlp", 9000}, {"..", 9000}, {"", 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_FALSE(WinHelp(m_owner, c.file, HELP_CONTEXT, c.context));
        EXPECT_EQ(HelpWindow(), 0);
    }
    EXPECT_FALSE(WinHelp(m_owner, nullptr, HELP_CONTEXT, 9000));
    EXPECT_FALSE(WinHelp(m_owner, "control.hlp", HELP_HELPONHELP, 0));
    EXPECT_EQ(HelpWindow(), 0);
}

TEST_F(WinHelpTest, EscAndCloseCloseTheWindow) {
    Write("first/control.hlp", SampleHelp);
    ASSERT_TRUE(WinHelp(m_owner, "control.hlp", HELP_CONTEXT, 9000));
    HWND help = HelpWindow();
    // SendMessage calls the window procedure directly, so the key does not depend on which window
    // has the focus.
    SendMessage(help, WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EXPECT_FALSE(IsWindow(help));
    // The state must forget the window as well, or a later request could go to a dead handle.
    EXPECT_EQ(platform::help::helpState.window, 0);

    ASSERT_TRUE(WinHelp(m_owner, "control.hlp", HELP_CONTEXT, 9000));
    help = HelpWindow();
    SendMessage(help, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_FALSE(IsWindow(help));
    // A new window opens on the next request.
    EXPECT_TRUE(WinHelp(m_owner, "control.hlp", HELP_CONTEXT, 9001));
    EXPECT_NE(HelpWindow(), 0);
}

TEST_F(WinHelpTest, KeysAndTheWheelScrollALongTopicWithinItsLines) {
    std::string text = ".title Long\n.topic 5 Many lines\n";
    for (int i = 1; i <= 80; ++i) text += "- Line " + std::to_string(i) + "\n";
    Write("first/long.hlp", text);
    ASSERT_TRUE(WinHelp(m_owner, "long.hlp", HELP_CONTEXT, 5));
    const HWND help = HelpWindow();
    auto& scroll = platform::help::helpState.scrollLines;
    SendMessage(help, WM_KEYDOWN, VK_DOWN, 0);
    SendMessage(help, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(scroll, 2);
    SendMessage(help, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(scroll, 1);
    SendMessage(help, WM_KEYDOWN, VK_NEXT, 0);
    const int16_t page = static_cast<int16_t>(scroll - 1);
    EXPECT_GT(page, 5);
    SendMessage(help, WM_KEYDOWN, VK_END, 0);
    const int16_t last = scroll;
    EXPECT_GT(last, 40);
    EXPECT_LT(last, 80);  // the last page stays full
    SendMessage(help, WM_KEYDOWN, VK_DOWN, 0);
    SendMessage(help, WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(scroll, last);
    SendMessage(help, WM_MOUSEWHEEL, static_cast<WPARAM>(120), 0);
    EXPECT_EQ(scroll, last - 3);
    SendMessage(help, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<int16_t>(-240)), 0);
    EXPECT_EQ(scroll, last);
    SendMessage(help, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(scroll, 0);
    // The wheel itself, as the backend reports it: to the focus window, the help
    // window's since it opened active.
    ASSERT_EQ(GetFocus(), help);
    std::string error;
    ASSERT_TRUE(platform::CurrentHeadless()->AddScript("at " + std::to_string(GetTickCount()) + " wheel -2\n", error))
        << error;
    MSG msg{};
    while (platform::CurrentHeadless()->PendingEvents() > 0 || PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE)) {
        if (!GetMessage(&msg, 0, 0, 0)) break;
        DispatchMessage(&msg);
    }
    EXPECT_EQ(scroll, 6);
    SendMessage(help, WM_KEYDOWN, VK_UP, 0);
    SendMessage(help, WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_EQ(scroll, 0);
}

// The scroll bar at the right of the text: its range is the lines that can
// scroll off the top, its thumb follows the keys, and its arrows, trough and
// thumb scroll the text.
TEST_F(WinHelpTest, TheScrollBarShowsAndMovesThePartInView) {
    std::string text = ".title Long\n.topic 5 Many lines\n";
    for (int i = 1; i <= 80; ++i) text += "- Line " + std::to_string(i) + "\n";
    Write("first/long.hlp", text);
    ASSERT_TRUE(WinHelp(m_owner, "long.hlp", HELP_CONTEXT, 5));
    const HWND help = HelpWindow();
    const HWND bar = GetDlgItem(help, 3);
    ASSERT_NE(bar, 0);
    char name[16]{};
    GetClassName(bar, name, sizeof name);
    EXPECT_STREQ(name, "SCROLLBAR");
    auto& scroll = platform::help::helpState.scrollLines;
    SendMessage(help, WM_KEYDOWN, VK_END, 0);
    const int16_t last = scroll;
    int16_t low = -1, high = -1;
    GetScrollRange(bar, SB_CTL, &low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, last);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), last);
    SendMessage(help, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);

    // Clicks on the bar, as the user makes them.
    RECT r{};
    GetWindowRect(bar, &r);
    const int16_t x = static_cast<int16_t>((r.left + r.right) / 2);
    auto click = [&](int16_t y) {
        std::string script;
        const std::string at = "at " + std::to_string(GetTickCount()) + " ";
        script += at + "move " + std::to_string(x) + " " + std::to_string(y) + "\n";
        script += at + "click left " + std::to_string(x) + " " + std::to_string(y) + "\n";
        std::string error;
        ASSERT_TRUE(platform::CurrentHeadless()->AddScript(script, error)) << error;
        MSG msg{};
        while (platform::CurrentHeadless()->PendingEvents() > 0 || PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE)) {
            if (!GetMessage(&msg, 0, 0, 0)) break;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    };
    click(static_cast<int16_t>(r.bottom - 3));  // the down arrow
    EXPECT_EQ(scroll, 1);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 1);
    click(static_cast<int16_t>(r.bottom - 30));  // the trough below the thumb: a page
    EXPECT_GT(scroll, 6);
    const int16_t paged = scroll;
    click(static_cast<int16_t>(r.top + 3));  // the up arrow
    EXPECT_EQ(scroll, paged - 1);
    // The thumb dragged to the end of the trough shows the last page.
    SendMessage(help, WM_VSCROLL, SB_THUMBTRACK, MAKELONG(static_cast<WORD>(last), bar));
    EXPECT_EQ(scroll, last);
    SendMessage(help, WM_VSCROLL, SB_THUMBPOSITION, MAKELONG(static_cast<WORD>(500), bar));
    EXPECT_EQ(scroll, last) << "held at the end";
    EXPECT_EQ(GetFocus(), help) << "the keys stay with the window";
}

// The button bar: Contents shows the first topic, Back the topics shown before,
// in turn; Back is greyed while there is nothing to go back to.
TEST_F(WinHelpTest, ContentsAndBack) {
    Write("first/control.hlp", SampleHelp);
    ASSERT_TRUE(WinHelp(m_owner, "control.hlp", HELP_CONTEXT, 9001));
    const HWND help = HelpWindow();
    const HWND contents = GetDlgItem(help, 1);
    const HWND back = GetDlgItem(help, 2);
    ASSERT_NE(contents, 0);
    ASSERT_NE(back, 0);
    EXPECT_EQ(Caption(contents), "&Contents");
    EXPECT_EQ(Caption(back), "&Back");
    EXPECT_FALSE(IsWindowEnabled(back));
    SendMessage(help, WM_COMMAND, 1, MAKELONG(contents, BN_CLICKED));
    EXPECT_EQ(platform::help::helpState.context, 9000u);
    EXPECT_TRUE(IsWindowEnabled(back));
    // Contents again changes nothing to go back to.
    SendMessage(help, WM_COMMAND, 1, MAKELONG(contents, BN_CLICKED));
    ASSERT_TRUE(WinHelp(m_owner, "control.hlp", HELP_CONTEXT, 9001));
    EXPECT_EQ(platform::help::helpState.context, 9001u);
    SendMessage(help, WM_SYSCHAR, 'b', 0);  // Alt+B
    EXPECT_EQ(platform::help::helpState.context, 9000u);
    SendMessage(help, WM_COMMAND, 2, MAKELONG(back, BN_CLICKED));
    EXPECT_EQ(platform::help::helpState.context, 9001u);
    EXPECT_EQ(platform::help::helpState.text, "The second topic.");
    EXPECT_FALSE(IsWindowEnabled(back));
    SendMessage(help, WM_COMMAND, 2, MAKELONG(back, BN_CLICKED));
    EXPECT_EQ(platform::help::helpState.context, 9001u);
    // The letter alone presses Contents too.
    SendMessage(help, WM_CHAR, 'c', 0);
    EXPECT_EQ(platform::help::helpState.context, 9000u);
}

// The text area of the help window as the screen shows it now: below the
// button bar (whose Back button may differ), left of the scroll bar.
std::vector<uint8_t> HelpTextPixels(HWND help) {
    MSG msg{};
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    RECT client{};
    GetClientRect(help, &client);
    POINT origin{0, 0};
    ClientToScreen(help, &origin);
    const platform::ScreenPixels screen = platform::testing::CurrentScreen();
    const int bytes = screen.mode == platform::ColorMode::TrueColor ? 4 : 1;
    const int right = client.right - 2 * GetSystemMetrics(SM_CXVSCROLL);
    std::vector<uint8_t> pixels;
    constexpr int ButtonBar = 30;
    for (int y = origin.y + ButtonBar; y < origin.y + client.bottom && y < screen.height; ++y) {
        const uint8_t* row = screen.bits + static_cast<ptrdiff_t>(y) * screen.stride;
        pixels.insert(pixels.end(), row + origin.x * bytes, row + (origin.x + right) * bytes);
    }
    return pixels;
}

// Topics of many long paragraphs scroll to their very end, and each line shows
// once, where it belongs: the end of a long topic looks exactly as the end of a
// topic that holds only its last paragraphs (the same title, the same lines).
TEST_F(WinHelpTest, LongTopicsScrollToTheirEndWithEveryLineInItsPlace) {
    struct Row {
        const char* name;
        int paragraphs;
        bool items;  // list items (no gap between them) rather than paragraphs
    };
    for (const Row row :
         {Row{"60 paragraphs", 60, false}, Row{"995 paragraphs", 995, false}, Row{"2000 list items", 2000, true}}) {
        SCOPED_TRACE(row.name);
        auto paragraph = [&](int k) {
            std::string text = row.items ? "- Entry " : "Paragraph ";
            text += std::to_string(k) + ":";
            for (int w = 0; w < 36; ++w) text += " word" + std::to_string((k * 37 + w) % 1000);
            return text + (row.items ? "\n" : "\n\n");
        };
        std::string whole = ".title Long\n.topic 1 Long topic\n";
        for (int k = 0; k < row.paragraphs; ++k) whole += paragraph(k);
        whole += ".topic 2 Long topic\n";
        for (int k = row.paragraphs - 8; k < row.paragraphs; ++k) whole += paragraph(k);
        Write("first/long.hlp", whole);
        ASSERT_TRUE(WinHelp(m_owner, "long.hlp", HELP_CONTEXT, 2));
        const HWND help = HelpWindow();
        SendMessage(help, WM_KEYDOWN, VK_END, 0);
        ASSERT_GT(platform::help::helpState.scrollLines, 0) << "the short topic must still scroll";
        const std::vector<uint8_t> shortEnd = HelpTextPixels(help);
        ASSERT_TRUE(WinHelp(m_owner, "long.hlp", HELP_CONTEXT, 1));
        ASSERT_EQ(HelpWindow(), help);
        SendMessage(help, WM_KEYDOWN, VK_END, 0);
        EXPECT_TRUE(HelpTextPixels(help) == shortEnd) << "the end of the long topic differs";
        // Home comes back to the start from there.
        SendMessage(help, WM_KEYDOWN, VK_HOME, 0);
        EXPECT_EQ(platform::help::helpState.scrollLines, 0);
        WinHelp(m_owner, "long.hlp", HELP_QUIT, 0);
    }
}

}  // namespace
