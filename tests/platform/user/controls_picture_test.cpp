// The picture of every control in every state, in the three colour modes side
// by side: written to the build folder as controls.png (scripts/controls-picture
// copies it to docs/), and checked to hold the colours of the scheme.
#include <cstring>

#include "controls_fixture.h"
#include "gdi/gdi_internal.h"
#include "platform/screenshot.h"

namespace controls_test {
namespace {

// Starts the platform once per colour mode, lays out the same sheet of controls, copies the screen
// into one strip of a wide image and checks a few pixels of the first button before stopping
// again. The states are forced by messages, not by input, so that several controls can look
// pressed or focused at once. The image lives in a plain vector outside the platform and so
// survives the restarts; it is saved after the third mode.
constexpr DWORD Tab = WS_TABSTOP;

class ControlsPicture : public ControlsTest {
protected:
    // Left empty so that the base class does not start the platform; the test calls StartIn itself
    // for each mode.
    void SetUp() override {}
    void Sheet() {
        // Push buttons: normal, default, focused, pressed, disabled.
        Make("BUTTON", "OK", BS_PUSHBUTTON | Tab, 8, 8, 60, 22);
        Make("BUTTON", "OK", BS_DEFPUSHBUTTON | Tab, 72, 8, 60, 22);
        HWND focused = Make("BUTTON", "Cancel", BS_PUSHBUTTON | Tab, 136, 8, 60, 22);
        // Sent straight to the button, WM_SETFOCUS makes it draw as focused without moving the
        // real focus, so a check box and a radio button below can show it too.
        SendMessage(focused, WM_SETFOCUS, 0, 0);
        HWND pressed = Make("BUTTON", "&Help", BS_PUSHBUTTON | Tab, 200, 8, 60, 22);
        SendMessage(pressed, BM_SETSTATE, 1, 0);
        Make("BUTTON", "&Help", BS_PUSHBUTTON | WS_DISABLED, 264, 8, 50, 22);
        // Check boxes: off, on, focused, pressed, disabled on, third state.
        Make("BUTTON", "Off", BS_AUTOCHECKBOX, 8, 38, 44, 16);
        HWND on = Make("BUTTON", "On", BS_AUTOCHECKBOX, 56, 38, 44, 16);
        SendMessage(on, BM_SETCHECK, 1, 0);
        HWND cf = Make("BUTTON", "Focus", BS_AUTOCHECKBOX, 104, 38, 56, 16);
        SendMessage(cf, WM_SETFOCUS, 0, 0);
        HWND cp = Make("BUTTON", "Held", BS_AUTOCHECKBOX, 164, 38, 48, 16);
        SendMessage(cp, BM_SETSTATE, 1, 0);
        HWND cd = Make("BUTTON", "Grey", BS_AUTOCHECKBOX | WS_DISABLED, 216, 38, 48, 16);
        SendMessage(cd, BM_SETCHECK, 1, 0);
        HWND c3 = Make("BUTTON", "3rd", BS_AUTO3STATE, 268, 38, 48, 16);
        SendMessage(c3, BM_SETCHECK, BST_INDETERMINATE, 0);
        // Radio buttons in a group box: off, on, focused, pressed, disabled.
        Make("BUTTON", "&Species", BS_GROUPBOX, 4, 58, 312, 40);
        Make("BUTTON", "Off", BS_AUTORADIOBUTTON | WS_GROUP, 12, 74, 44, 16, 201);
        HWND ron = Make("BUTTON", "On", BS_AUTORADIOBUTTON, 60, 74, 44, 16, 202);
        // BM_SETCHECK changes just the button it is sent to, so this one and the disabled one
        // below can both be checked in one group.
        SendMessage(ron, BM_SETCHECK, 1, 0);
        HWND rf = Make("BUTTON", "Focus", BS_AUTORADIOBUTTON, 108, 74, 56, 16, 203);
        SendMessage(rf, WM_SETFOCUS, 0, 0);
        HWND rp = Make("BUTTON", "Held", BS_AUTORADIOBUTTON, 168, 74, 50, 16, 204);
        SendMessage(rp, BM_SETSTATE, 1, 0);
        HWND rd = Make("BUTTON", "Grey", BS_AUTORADIOBUTTON | WS_DISABLED, 222, 74, 50, 16, 205);
        SendMessage(rd, BM_SETCHECK, 1, 0);
        // Statics.
        Make("STATIC", "Incorrect password;\n\nCheck your screen saver password and try again.", SS_LEFT, 8, 104, 150,
             52);
        Make("STATIC", "&Old Password:", SS_LEFT, 164, 104, 90, 14);
        Make("STATIC", "Centred", SS_CENTER, 164, 120, 70, 14);
        Make("STATIC", "Right", SS_RIGHT, 238, 120, 70, 14);
        Make("STATIC", "Disabled text", SS_LEFT | WS_DISABLED, 164, 136, 90, 14);
        Make("STATIC", "", SS_BLACKRECT, 258, 104, 14, 14);
        Make("STATIC", "", SS_GRAYRECT, 276, 104, 14, 14);
        Make("STATIC", "", SS_BLACKFRAME, 294, 104, 14, 14);
        // Edit fields: empty, text, focused with a selection, password, disabled.
        Make("EDIT", "", WS_BORDER | Tab, 8, 160, 60, 20);
        Make("EDIT", "Tarvolin", WS_BORDER | Tab, 72, 160, 60, 20);
        Make("EDIT", "secret", WS_BORDER | ES_PASSWORD | Tab, 136, 160, 60, 20);
        Make("EDIT", "Greyed", WS_BORDER | WS_DISABLED, 200, 160, 54, 20);
        HWND edit = Make("EDIT", "Selected", WS_BORDER | Tab, 258, 160, 58, 20);
        // An edit field without ES_NOHIDESEL hides its selection while it lacks the focus, so this
        // one gets the real focus.
        SetFocus(edit);
        // Selects from character 2 up to but not including 6, "lect"; start and end share lParam.
        SendMessage(edit, EM_SETSEL, 0, MAKELONG(2, 6));
        // The standard icons.
        const LPCSTR icons[] = {IDI_HAND(), IDI_EXCLAMATION(), IDI_ASTERISK(), IDI_QUESTION(), IDI_APPLICATION()};
        int16_t x = 8;
        for (LPCSTR name : icons) {
            // SS_ICON takes its size from the icon, so 0 by 0 will do. The icons start at x 8, 48,
            // 88, 128 and 168, and a 32-pixel one at 168 ends at 200, short of the scroll bars at
            // 208.
            HWND icon = Make("STATIC", "", SS_ICON, x, 190, 0, 0);
            SendMessage(icon, STM_SETICON, LoadIcon(0, name), 0);
            x = static_cast<int16_t>(x + 40);
        }
        // Scroll bars: at the start of their range, and halfway with the focus.
        HWND bar = Make("SCROLLBAR", "", SBS_HORZ, 208, 192, 108, 17);
        SetScrollRange(bar, SB_CTL, 0, 10, TRUE);
        HWND half = Make("SCROLLBAR", "", SBS_HORZ | Tab, 208, 214, 108, 17);
        // No redraw yet, as SetScrollPos below redraws with the new position.
        SetScrollRange(half, SB_CTL, 0, 10, FALSE);
        SetScrollPos(half, SB_CTL, 5, TRUE);
        Pump();
    }
};

TEST_F(ControlsPicture, EveryControlInEveryStateInTheThreeColourModes) {
    constexpr int Gap = 8;
    const platform::ColorMode modes[] = {platform::ColorMode::Colors16, platform::ColorMode::Colors256,
                                         platform::ColorMode::TrueColor};
    int width = 3 * SheetWidth + 2 * Gap;
    std::vector<uint32_t> sheet(static_cast<size_t>(width) * SheetHeight, 0x808080);
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(m);
        StartIn(modes[m]);
        Sheet();
        platform::ScreenPixels screen = platform::gdi::Screen();
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x) {
                uint32_t rgb;
                if (screen.mode == platform::ColorMode::TrueColor) {
                    std::memcpy(&rgb, screen.bits + y * screen.stride + x * 4, 4);
                } else {
                    const platform::PaletteColor& c = screen.palette[screen.bits[y * screen.stride + x]];
                    rgb = (static_cast<uint32_t>(c.r) << 16) | (c.g << 8) | c.b;
                }
                // Strip m starts at column m * 328, so at 0, 328 and 656, and the last column is
                // 656 + 319 = 975. The mask drops the top byte, whatever a TrueColor pixel holds
                // there.
                sheet[static_cast<size_t>(y) * width + m * (SheetWidth + Gap) + x] = rgb & 0xFFFFFF;
            }
        // The scheme's colours are all there: face, shadow, highlight, frame, grey text.
        HDC hdc = GetDC(0);
        // The parent sits at (0, 0) without a border, so its client coordinates are screen
        // coordinates and the first button's corner is (8, 8). Black, white and these two greys
        // are in the standard 16 colours, so the exact values are expected in all three modes.
        EXPECT_EQ(GetPixel(hdc, 8 + 2, 8 + 2), RGB(255, 255, 255)) << "button highlight";
        EXPECT_EQ(GetPixel(hdc, 8 + 30, 8 + 19), RGB(128, 128, 128)) << "button shadow";
        EXPECT_EQ(GetPixel(hdc, 8 + 5, 8 + 5), RGB(192, 192, 192)) << "button face";
        EXPECT_EQ(GetPixel(hdc, 8 + 30, 8), RGB(0, 0, 0)) << "button frame";
        ReleaseDC(0, hdc);
        // Stops the platform so that the next StartIn begins afresh; the framework calls TearDown
        // once more after the body.
        TearDown();
    }
    platform::ScreenPixels all;
    all.width = static_cast<int16_t>(width);
    all.height = SheetHeight;
    all.mode = platform::ColorMode::TrueColor;
    // This just points into sheet, which must stay alive until the save is done.
    all.bits = reinterpret_cast<const uint8_t*>(sheet.data());
    all.stride = width * 4;
    EXPECT_TRUE(platform::SavePixelsPng(all, TARVO_BINARY_DIR "/controls.png"));
}

}  // namespace
}  // namespace controls_test
