// Windows: creation inside the call, destruction order, z-order, geometry, words
// and text, and the visible area the GDI draws into.
#include "user/window_internal.h"
#include "user_fixture.h"

namespace {

using WindowTest = UserTest;

TEST_F(WindowTest, CreateDeliversCreateStructInsideTheCallBeforeShowing) {
    int param = 0;
    // Starts as true so that the check below also fails if the handler never sees WM_CREATE.
    bool visibleDuringCreate = true;
    recorder.handler = [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_CREATE) return std::nullopt;
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        EXPECT_EQ(cs->lpCreateParams, &param);
        EXPECT_EQ(cs->x, 5);
        EXPECT_EQ(cs->cy, 40);
        EXPECT_STREQ(cs->lpszName, "Title");
        visibleDuringCreate = IsWindowVisible(hwnd);
        return 0;
    };
    // The class name is given in lower case here and as "Plain" elsewhere: class names are matched
    // without regard to case.
    HWND w = CreateWindowEx(WS_EX_TOPMOST, "plain", "Title", WS_POPUP | WS_VISIBLE, 5, 6, 30, 40, 0, 0, 0, &param);
    ASSERT_NE(w, 0);
    EXPECT_FALSE(visibleDuringCreate);
    EXPECT_TRUE(IsWindowVisible(w));
    std::vector<UINT> first = Numbers(Sent(w));
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0], WM_NCCREATE);
    EXPECT_EQ(first[1], WM_CREATE);
    EXPECT_EQ(GetActiveWindow(), w);  // a shown top-level window is activated
}

TEST_F(WindowTest, CreateFailsWhenCreateAnswersMinusOne) {
    recorder.handler = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CREATE) return -1;
        return std::nullopt;
    };
    EXPECT_EQ(Popup(0, 0, 10, 10), 0);
    // The failed call gave no handle to filter by, so 0 is passed to take messages of any window.
    // A window refused in WM_CREATE still gets both destroy messages, so it can free what it had
    // set up.
    std::vector<UINT> seen = Numbers(Sent(0, {WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(seen, (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(GetActiveWindow(), 0);
    // No window of the class is left, so the class can go.
    EXPECT_TRUE(UnregisterClass("Plain", 0));
    EXPECT_EQ(CreateWindow("Nonexistent", "", WS_POPUP, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
}

TEST_F(WindowTest, DestroyTakesOwnedWindowsThenChildrenFirstThenTheWindow) {
    HWND parent = Popup(0, 0, 200, 100);
    HWND a = Child(parent, 1, 0, 0, 50, 50);
    HWND a1 = Child(a, 11, 0, 0, 10, 10);
    HWND b = Child(parent, 2, 60, 0, 50, 50);
    // The last argument makes parent the owner. This popup is not a child, so it is not clipped to
    // parent, but it has to go when parent goes.
    HWND owned = Popup(10, 10, 20, 20, 0, parent);
    ASSERT_TRUE(a && a1 && b && owned);
    // The timer and the posted message are both left pending on purpose: they must vanish with
    // their windows and not reach the procedure later.
    EXPECT_NE(SetTimer(a1, 1, 10, nullptr), 0);
    PostMessage(parent, WM_USER, 0, 0);
    recorder.log.clear();

    EXPECT_TRUE(DestroyWindow(parent));
    std::vector<Logged> destroys = Sent(0, {WM_DESTROY});
    std::vector<HWND> order;
    for (const Logged& l : destroys) order.push_back(l.hwnd);
    // The owned popup comes first, then the children depth first: a1 before its parent a, then b,
    // and parent last.
    EXPECT_EQ(order, (std::vector<HWND>{owned, a1, a, b, parent}));
    // The last message of all is the parent's WM_NCDESTROY, so nothing may be sent to any of these
    // windows after it.
    EXPECT_EQ(recorder.log.back().hwnd, parent);
    EXPECT_EQ(recorder.log.back().message, WM_NCDESTROY);
    for (HWND h : {parent, a, a1, b, owned}) EXPECT_FALSE(IsWindow(h));

    // Its timers and posted messages went with it.
    recorder.log.clear();
    Advance(100);
    Pump();
    EXPECT_TRUE(recorder.log.empty());
    EXPECT_FALSE(DestroyWindow(parent));
}

TEST_F(WindowTest, TopmostWindowsStayInFrontAndOwnedWindowsOfTopmostAreTopmost) {
    HWND topmost = Popup(0, 0, 100, 100, WS_EX_TOPMOST);
    HWND normal = Popup(50, 50, 100, 100);
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), topmost);
    EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), normal);
    // Both calls try to raise the normal window, and neither may lift it past the topmost one.
    BringWindowToTop(normal);
    SetActiveWindow(normal);
    EXPECT_EQ(GetTopWindow(0), topmost);

    // The topmost style is not passed here; the new window has to take it from its owner.
    HWND owned = Popup(10, 10, 10, 10, 0, topmost);
    EXPECT_TRUE(GetWindowLong(owned, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetTopWindow(0), owned);
    EXPECT_EQ(GetParent(owned), topmost);  // a popup's parent is its owner

    // SWP_NOMOVE and SWP_NOSIZE make the call ignore the four zeros, so only the z-order and the
    // topmost style change.
    SetWindowPos(topmost, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_FALSE(GetWindowLong(topmost, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), topmost);  // still above its owner, once not topmost
}

TEST_F(WindowTest, ClientAreaLiesInsideFrameAndCaption) {
    HWND w = CreateWindow("Plain", "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 10, 20, 200, 100, 0, 0, 0, nullptr);
    RECT window, client;
    GetWindowRect(w, &window);
    GetClientRect(w, &client);
    EXPECT_EQ(window.left, 10);
    EXPECT_EQ(window.bottom, 120);
    EXPECT_EQ(client.right, 198);            // one border pixel each side
    EXPECT_EQ(client.bottom, 100 - 1 - 20);  // caption 20 (sharing a line with the border), bottom border
    POINT p{0, 0};
    ClientToScreen(w, &p);
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 40);
    // The reverse of the figures above: a client area of 198 x 79 must grow back to the window's
    // 200 x 100, with 1 + 1 added across and 20 + 1 down.
    RECT adjusted{0, 0, 198, 79};
    AdjustWindowRect(&adjusted, WS_POPUP | WS_CAPTION, FALSE);
    EXPECT_EQ(adjusted.right - adjusted.left, 200);
    EXPECT_EQ(adjusted.bottom - adjusted.top, 100);

    HWND c = Child(w, 7, 5, 6, 20, 10);
    POINT q{1, 1};
    ClientToScreen(c, &q);
    EXPECT_EQ(q.x, 11 + 5 + 1);
    EXPECT_EQ(q.y, 40 + 6 + 1);
    // ClientToScreen gave x = 17, and taking away w's client origin of 11 leaves 6, the child's
    // offset 5 plus the 1 inside it.
    ScreenToClient(w, &q);
    EXPECT_EQ(q.x, 6);
    recorder.log.clear();
    MoveWindow(c, 8, 9, 30, 10, TRUE);
    // The call changes both position and width (20 to 30), so both messages are due, with WM_SIZE
    // before WM_MOVE. WM_MOVE carries the position in the parent's client area, not on the screen.
    EXPECT_EQ(Numbers(Sent(c, {WM_SIZE, WM_MOVE})), (std::vector<UINT>{WM_SIZE, WM_MOVE}));
    EXPECT_EQ(Sent(c, {WM_MOVE}).back().lParam, MAKELONG(8, 9));
    EXPECT_EQ(ChildWindowFromPoint(w, POINT{10, 10}), c);
    // WindowFromPoint takes screen coordinates: with the client origin at (11, 40) this is client
    // point (9, 10), inside the child that now starts at (8, 9).
    EXPECT_EQ(WindowFromPoint(POINT{11 + 9, 40 + 10}), c);
}

TEST_F(WindowTest, WindowWordsLongsAndTextFollowThePlatform) {
    HWND popup = Popup(0, 0, 50, 50);
    HWND owned = Popup(0, 0, 10, 10, 0, popup);
    HWND child = CreateWindow("Plain", "Start", WS_CHILD, 0, 0, 10, 10, popup, 42, 0x1234, nullptr);
    EXPECT_EQ(GetWindowWord(child, GWW_ID), 42);
    EXPECT_EQ(GetWindowWord(child, GWW_HINSTANCE), 0x1234);
    EXPECT_EQ(GetWindowWord(child, GWW_HWNDPARENT), popup);
    EXPECT_EQ(GetWindowWord(owned, GWW_HWNDPARENT), popup);
    EXPECT_EQ(GetWindowWord(popup, GWW_HWNDPARENT), 0);
    EXPECT_TRUE(static_cast<uint32_t>(GetWindowLong(child, GWL_STYLE)) & WS_CHILD);
    EXPECT_FALSE(IsWindowVisible(child));

    // Four extra bytes: in range they keep what is stored, past the end they read 0.
    EXPECT_EQ(SetWindowLong(child, 0, 0x11223344), 0);
    // The low word is stored first, so offset 2 holds the high half of 0x11223344. A word at 3 or
    // a long at 1 would need a fifth byte, and a read that only partly fits answers 0 as well.
    EXPECT_EQ(GetWindowWord(child, 2), 0x1122);
    EXPECT_EQ(GetWindowWord(child, 3), 0);
    EXPECT_EQ(GetWindowLong(child, 1), 0);

    char text[8];
    EXPECT_EQ(GetWindowText(child, text, sizeof text), 5);
    EXPECT_STREQ(text, "Start");
    SetWindowText(child, "A longer text");
    EXPECT_EQ(GetWindowTextLength(child), 13);
    // A buffer of 5 holds four characters and the terminating zero; the result counts only the
    // characters.
    EXPECT_EQ(GetWindowText(child, text, 5), 4);
    EXPECT_STREQ(text, "A lo");
    // Both popups belong to the class, and the owned one is found because it lies in front. The
    // child is no candidate, since FindWindow looks at top-level windows only.
    EXPECT_EQ(FindWindow("PLAIN", nullptr), owned);
    EXPECT_EQ(FindWindow(nullptr, "nothing"), 0);

    // Subclassing through procedure numbers.
    static int calls = 0;
    struct Sub {
        static LRESULT PROC(HWND h, UINT m, WPARAM w, LPARAM l) {
            ++calls;
            return CallWindowProc(RECORDINGPROC, h, m, w, l);
        }
    };
    // The window long holds a number that stands for a procedure, so WndProcToLong and
    // WndProcFromLong have to convert on the way in and out.
    LONG old = SetWindowLong(child, GWL_WNDPROC, WndProcToLong(Sub::PROC));
    EXPECT_EQ(WndProcFromLong(old), RECORDINGPROC);
    SendMessage(child, WM_USER, 0, 0);
    EXPECT_EQ(calls, 1);
    // A number that names no procedure is refused with 0 and must leave the current procedure in
    // place, as the next line checks.
    EXPECT_EQ(SetWindowLong(child, GWL_WNDPROC, 12345), 0);  // not a procedure number
    EXPECT_EQ(WndProcFromLong(GetWindowLong(child, GWL_WNDPROC)), Sub::PROC);
}

// Marks, on a small screen, the pixels that the visible rectangles cover, checking
// that they do not overlap.
std::vector<std::string> CoverageMap(HWND hwnd, bool clientOnly, int width, int height) {
    // Indexed by screen row and column without a bounds check, so width and height must take in
    // every rectangle that VisibleRects can return for the window.
    std::vector<std::string> map(height, std::string(width, '.'));
    std::vector<RECT> rects;
    platform::user::VisibleRects(hwnd, clientOnly, rects);
    for (const RECT& r : rects)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                EXPECT_EQ(map[y][x], '.') << "overlap at " << x << "," << y;
                map[y][x] = '#';
            }
    return map;
}

TEST_F(WindowTest, VisibleRectsClipToParentAndScreenMinusWindowsAbove) {
    // A borderless window at (-2, 1) sized 8 x 6, partly off the screen; its child
    // at (1, 1) sized 20 x 2 sticks out of it; a grandchild at (2, 0) sized 1 x 1;
    // a later window at (4, 4) sized 5 x 5 lies above the first one.
    HWND back = Popup(-2, 1, 8, 6);
    // On the screen the child starts at (-2 + 1, 1 + 1) = (-1, 2). Clipped to the screen and to
    // its parent's right edge at 6, its 20 columns shrink to columns 0 to 5 of rows 2 and 3.
    HWND child = Child(back, 1, 1, 1, 20, 2);
    Child(child, 2, 2, 0, 1, 1);
    Popup(4, 4, 5, 5);
    // Rows 2 and 3 are empty because the child covers them. In rows 4 to 6 the later window takes
    // columns 4 and 5.
    EXPECT_EQ(CoverageMap(back, false, 10, 8), (std::vector<std::string>{
                                                   "..........",
                                                   "######....",
                                                   "..........",
                                                   "..........",
                                                   "####......",
                                                   "####......",
                                                   "####......",
                                                   "..........",
                                               }));
    // The gap at column 1 of row 2 is the grandchild, at (-1 + 2, 2 + 0). The later window starts
    // at row 4, so it takes nothing from the child.
    EXPECT_EQ(CoverageMap(child, true, 10, 8), (std::vector<std::string>{
                                                   "..........",
                                                   "..........",
                                                   "#.####....",
                                                   "######....",
                                                   "..........",
                                                   "..........",
                                                   "..........",
                                                   "..........",
                                               }));
}

TEST_F(WindowTest, HiddenWindowsAreNotVisibleAnywhere) {
    HWND w = Popup(0, 0, 10, 10);
    HWND c = Child(w, 1, 0, 0, 5, 5);
    ShowWindow(w, SW_HIDE);
    std::vector<RECT> rects;
    platform::user::VisibleRects(c, true, rects);
    EXPECT_TRUE(rects.empty());
    EXPECT_FALSE(IsWindowVisible(c));
    // Hiding the parent leaves the child's own WS_VISIBLE bit set, so the bit alone does not tell
    // whether a window can be seen; IsWindowVisible also takes the parents into account.
    EXPECT_EQ(GetWindowLong(c, GWL_STYLE) & WS_VISIBLE, static_cast<LONG>(WS_VISIBLE));
}

}  // namespace
