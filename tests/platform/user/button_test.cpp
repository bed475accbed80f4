// The BUTTON class: the look of each kind in its states, clicks by mouse and
// space bar, check boxes, the radio group rule, and the default-button change.
#include "controls_fixture.h"

namespace controls_test {
namespace {

// Drives BUTTON windows with messages, mouse and keys, and checks them in three ways: by pixels
// and colour counts, by the state they report, and by the notifications that reach the parent.
// Positions for the mouse and for Pixel are relative to the control, not to its parent. Press,
// move and release are separate steps, so a test can look at the button between them. The pixel
// positions follow from the sizes given to Make, so a changed size needs them worked out again.
constexpr COLORREF Black = RGB(0, 0, 0);
constexpr COLORREF White = RGB(255, 255, 255);
constexpr COLORREF Face = RGB(192, 192, 192);
constexpr COLORREF Shadow = RGB(128, 128, 128);

using ButtonTest = ControlsTest;

TEST_F(ButtonTest, DefaultPushButtonHasATwoPixelBlackFrameAndRoundedCorners) {
    HWND normal = Make("BUTTON", "OK", BS_PUSHBUTTON, 10, 10, 60, 22, 1);
    HWND def = Make("BUTTON", "OK", BS_DEFPUSHBUTTON, 80, 10, 60, 22, 2);
    // The corners show the parent's white; the frame is one pixel for a plain
    // button and two for the default one, with the light bevel just inside.
    for (HWND b : {normal, def}) {
        // A button of 60 by 22 ends at column 59 and row 21. The frame is probed at mid-edge, away
        // from the rounded corners.
        EXPECT_EQ(Pixel(b, 0, 0), White);
        EXPECT_EQ(Pixel(b, 59, 21), White);
        EXPECT_EQ(Pixel(b, 0, 10), Black);
        EXPECT_EQ(Pixel(b, 30, 0), Black);
        EXPECT_EQ(Pixel(b, 59, 10), Black);
    }
    // The plain frame takes columns 0 and 59, so its bevel lies at 1 and 58. The second black
    // pixel of the default button moves the bevel inwards to 2 and 57.
    EXPECT_EQ(Pixel(normal, 1, 10), White);
    EXPECT_EQ(Pixel(normal, 30, 1), White);
    EXPECT_EQ(Pixel(normal, 58, 10), Shadow);
    EXPECT_EQ(Pixel(def, 1, 10), Black);
    EXPECT_EQ(Pixel(def, 30, 1), Black);
    EXPECT_EQ(Pixel(def, 58, 10), Black);
    EXPECT_EQ(Pixel(def, 2, 10), White);
    EXPECT_EQ(Pixel(def, 57, 10), Shadow);
    EXPECT_EQ(SendMessage(def, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(SendMessage(normal, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);

    // BM_SETSTYLE moves the default look from one button to the other.
    SendMessage(def, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    // Each message changes only the button it is sent to, so moving the default takes two. TRUE
    // asks for the repaint that the pixel checks below depend on.
    SendMessage(normal, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(Pixel(def, 1, 10), White);
    EXPECT_EQ(Pixel(normal, 1, 10), Black);
    EXPECT_EQ(SendMessage(normal, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(ButtonTest, MouseClicksOnReleaseInsideAndShowsThePressedLookWhileHeld) {
    HWND b = Make("BUTTON", "OK", BS_PUSHBUTTON, 10, 10, 60, 22, 7);
    PressOn(b, 30, 10);
    EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_EQ(Pixel(b, 1, 10), Shadow) << "pressed: shadow at the top left";
    EXPECT_EQ(Count(BN_CLICKED), 0) << "nothing before the release";
    EXPECT_EQ(GetFocus(), b);
    // Column 100 is beyond the button's width of 60. The button has the mouse captured since the
    // press, so it still learns of the move.
    MoveOver(b, 100, 10);
    EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED) << "raised while the mouse is outside";
    EXPECT_EQ(Pixel(b, 1, 10), White);
    // Leaving and coming back does not cancel the click: what counts is where the button is
    // released.
    MoveOver(b, 30, 10);
    ReleaseOn(b, 30, 10);
    EXPECT_EQ(Count(BN_CLICKED, b), 1);
    EXPECT_EQ(parentLog.commands.back().id, 7);
    // Released outside: no click.
    PressOn(b, 30, 10);
    MoveOver(b, 100, 40);
    ReleaseOn(b, 100, 40);
    // The count runs over the whole test, so 1 here means that the second press added nothing.
    EXPECT_EQ(Count(BN_CLICKED, b), 1);
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(ButtonTest, SpaceBarClicksTheFocusedButtonOnItsRelease) {
    HWND b = Make("BUTTON", "OK", BS_PUSHBUTTON, 10, 10, 60, 22);
    // Key presses go to the window with the focus, so the button needs it before the space bar can
    // work.
    SetFocus(b);
    Key(VK_SPACE, true);
    EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_EQ(Count(BN_CLICKED), 0);
    Key(VK_SPACE, false);
    EXPECT_EQ(Count(BN_CLICKED, b), 1);
    EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
}

TEST_F(ButtonTest, FocusDrawsADottedRectangleAroundTheText) {
    HWND b = Make("BUTTON", "Cancel", BS_PUSHBUTTON, 10, 10, 60, 22);
    int faceBefore = CountColor(b, Face);
    SetFocus(b);
    EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_FOCUS);
    // The dots are drawn over the grey face, so each one takes away a face pixel and the
    // difference counts them. The bounds are loose because the rectangle's size follows that of
    // the text.
    int dotted = faceBefore - CountColor(b, Face);
    // Every other pixel of a rectangle a little larger than the text.
    EXPECT_GT(dotted, 30);
    EXPECT_LT(dotted, 80);
    SetFocus(parent);
    // The same count as at the start shows that losing the focus removes every dot.
    EXPECT_EQ(CountColor(b, Face), faceBefore);
}

TEST_F(ButtonTest, DisabledButtonsGreyTheirTextAndTakeNoInput) {
    HWND b = Make("BUTTON", "OK", BS_PUSHBUTTON | WS_DISABLED, 10, 10, 60, 22);
    HWND check = Make("BUTTON", "Off", BS_AUTOCHECKBOX | WS_DISABLED, 10, 40, 60, 16);
    // Three pixels in from each side of the 60 by 22 button. This leaves out the black frame,
    // which would otherwise count as black text.
    RECT inside{3, 3, 57, 19};
    EXPECT_EQ(CountColor(b, Black, inside), 0) << "no black text";
    EXPECT_GT(CountColor(b, Shadow, inside), 10) << "grey text";
    ClickOn(b, 30, 10);
    ClickOn(check, 5, 8);
    Tap(VK_SPACE);
    EXPECT_EQ(Count(BN_CLICKED), 0);
    EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EnableWindow(b, TRUE);
    EXPECT_GT(CountColor(b, Black, inside), 10) << "black text once enabled";
}

TEST_F(ButtonTest, CheckBoxesToggleByThemselvesOnlyWhenAutomatic) {
    HWND autoBox = Make("BUTTON", "Auto", BS_AUTOCHECKBOX, 10, 10, 80, 16, 1);
    // A plain check box only notifies its parent, which has to set the check itself with
    // BM_SETCHECK, as is done further down.
    HWND plainBox = Make("BUTTON", "Plain", BS_CHECKBOX, 10, 30, 80, 16, 2);
    // The label and the outline of the box are black too, so the cross is measured as an increase
    // over this count.
    int crossBefore = CountColor(autoBox, Black);
    ClickOn(autoBox, 5, 8);
    EXPECT_EQ(SendMessage(autoBox, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_GT(CountColor(autoBox, Black), crossBefore + 15) << "the cross is drawn";
    ClickOn(autoBox, 5, 8);
    EXPECT_EQ(SendMessage(autoBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    ClickOn(plainBox, 5, 8);
    EXPECT_EQ(SendMessage(plainBox, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(Count(BN_CLICKED, autoBox), 2);
    EXPECT_EQ(Count(BN_CLICKED, plainBox), 1);
    SendMessage(plainBox, BM_SETCHECK, 1, 0);
    EXPECT_EQ(SendMessage(plainBox, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Push buttons have no check.
    HWND push = Make("BUTTON", "OK", BS_PUSHBUTTON, 10, 50, 60, 22, 3);
    // The message is sent but has no effect: the state read back is still 0.
    SendMessage(push, BM_SETCHECK, 1, 0);
    EXPECT_EQ(SendMessage(push, BM_GETCHECK, 0, 0), 0);
}

// WS_GROUP starts a group that runs, in order of creation, up to the next control with that style.
// This is why the plain button belongs with a, b and c, and why the order of the calls below must
// be kept.
TEST_F(ButtonTest, AnAutomaticRadioButtonUnchecksTheOthersOfItsGroupOnly) {
    // Group one: a, b, c and a plain radio button; group two: d, e.
    HWND a = Make("BUTTON", "A", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 60, 16, 1);
    HWND b = Make("BUTTON", "B", BS_AUTORADIOBUTTON, 10, 30, 60, 16, 2);
    HWND c = Make("BUTTON", "C", BS_AUTORADIOBUTTON, 10, 50, 60, 16, 3);
    HWND plain = Make("BUTTON", "P", BS_RADIOBUTTON, 10, 70, 60, 16, 4);
    HWND d = Make("BUTTON", "D", BS_AUTORADIOBUTTON | WS_GROUP, 100, 10, 60, 16, 5);
    HWND e = Make("BUTTON", "E", BS_AUTORADIOBUTTON, 100, 30, 60, 16, 6);
    // BM_SETCHECK sets only the button it is sent to. The click on c thus meets three checked
    // buttons, of which it may clear a alone.
    SendMessage(a, BM_SETCHECK, 1, 0);
    SendMessage(plain, BM_SETCHECK, 1, 0);
    SendMessage(d, BM_SETCHECK, 1, 0);
    ClickOn(c, 5, 8);
    auto checked = [](HWND h) { return SendMessage(h, BM_GETCHECK, 0, 0); };
    EXPECT_EQ(checked(a), 0);
    EXPECT_EQ(checked(b), 0);
    EXPECT_EQ(checked(c), 1);
    EXPECT_EQ(checked(plain), 1) << "a plain radio button is the parent's business";
    EXPECT_EQ(checked(d), 1) << "another group";
    // The same rule from the other side: a click in group two clears d and leaves c checked in
    // group one.
    ClickOn(e, 5, 8);
    EXPECT_EQ(checked(d), 0);
    EXPECT_EQ(checked(c), 1);
    // Clicking the checked one keeps it checked and still notifies.
    ClickOn(e, 5, 8);
    EXPECT_EQ(checked(e), 1);
    EXPECT_EQ(Count(BN_CLICKED, e), 2);
    // The checked circle has its dot.
    EXPECT_GT(CountColor(e, Black), CountColor(d, Black) + 8);
    EXPECT_EQ(SendMessage(e, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
}

TEST_F(ButtonTest, GroupBoxFramesItsGroupBehindTheTextAndLetsClicksThrough) {
    HWND group = Make("BUTTON", "Species", BS_GROUPBOX, 4, 4, 200, 60, 9);
    HWND radio = Make("BUTTON", "Any", BS_AUTORADIOBUTTON, 20, 24, 60, 16, 10);
    // The frame's top runs through the middle of the text's line, broken by the text.
    EXPECT_EQ(Pixel(group, 2, 6), Black);
    EXPECT_EQ(Pixel(group, 150, 6), Black);
    // The box is 200 wide, so columns 0 and 199 are its left and right edges.
    EXPECT_EQ(Pixel(group, 0, 40), Black);
    EXPECT_EQ(Pixel(group, 199, 40), Black);
    EXPECT_EQ(Pixel(group, 7, 6), White) << "the blank before the text";
    // The radio button lies inside the box, 16 right and 20 down from its corner. If the box took
    // mouse input for its whole area, this click could end there.
    ClickOn(radio, 5, 8);
    EXPECT_EQ(SendMessage(radio, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Count(BN_CLICKED, group), 0);
    EXPECT_EQ(SendMessage(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(ButtonTest, GroupBoxShownWithItsDialogPaintsItsInsideAndKeepsItsButtons) {
    // A window made hidden with its controls, then shown, as a dialog is.
    HWND dialog = CreateWindow("Parent", "", WS_POPUP, 20, 20, 200, 100, 0, 0, 0, nullptr);
    HWND group = CreateWindow("BUTTON", "Scene control", WS_CHILD | WS_VISIBLE | BS_GROUPBOX | WS_GROUP, 8, 4, 150, 80,
                              dialog, 2004, 0, nullptr);
    HWND radio = CreateWindow("BUTTON", "Random scenes", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_TABSTOP, 14,
                              24, 120, 16, dialog, 2100, 0, nullptr);
    SendMessage(radio, BM_SETCHECK, 1, 0);
    // What was on the screen before is not white.
    HDC screen = GetDC(0);
    // Exactly where the dialog will appear: from (20, 20), 200 wide and 100 high. Any part that
    // nobody paints would stay grey and fail the check for white.
    RECT under{20, 20, 220, 120};
    FillRect(screen, &under, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    ReleaseDC(0, screen);
    ShowWindow(dialog, SW_SHOWNORMAL);
    // Lets the waiting paint messages run before pixels are read.
    Pump();
    // Row 60 of the box is row 64 of the dialog, well below the radio button, which covers rows 24
    // to 39.
    EXPECT_EQ(Pixel(group, 70, 60), White) << "the inside is the dialog's colour";
    EXPECT_EQ(Pixel(group, 0, 60), Black);
    EXPECT_GT(CountColor(radio, Black), 40) << "the radio button and its text";
    // Painting the box again leaves the button in it alone.
    int before = CountColor(radio, Black);
    // Asks for the background to be erased as well, the case in which the box could wipe out the
    // button. UpdateWindow then paints at once.
    InvalidateRect(group, nullptr, TRUE);
    UpdateWindow(group);
    EXPECT_EQ(CountColor(radio, Black), before);
    // A popup made by the test itself and not through Make, so the test destroys it.
    DestroyWindow(dialog);
}

TEST_F(ButtonTest, SetTextRepaintsAndTheFontIsTheOneSet) {
    HWND b = Make("BUTTON", "", BS_PUSHBUTTON, 10, 10, 60, 22);
    // Without a text there is no black inside the frame, so the black counted after SetWindowText
    // can only be the new text.
    EXPECT_EQ(CountColor(b, Black, RECT{3, 3, 57, 19}), 0);
    SetWindowText(b, "OK");
    EXPECT_GT(CountColor(b, Black, RECT{3, 3, 57, 19}), 10);
    EXPECT_EQ(static_cast<HFONT>(SendMessage(b, WM_GETFONT, 0, 0)), font);
}

}  // namespace
}  // namespace controls_test
