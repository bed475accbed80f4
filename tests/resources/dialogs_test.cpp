// The module's four dialogs as the build compiled them from resources/tarvo.rc,
// against their tables: every control's order, id, class, kind, text, styles and
// position and size in dialog units, and where the dialog manager puts it in
// pixels (the dialog font's base units). Each dialog is also opened with a
// procedure that does nothing and photographed in 16 and 256 colours
// (scripts/dialog-pictures keeps the pictures in docs/dialogs/).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/headless.h"
#include "platform/module.h"
#include "platform/screenshot.h"
#include "support/module_dialogs.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/user.h"

// Checks the compiled dialogs against the moduleDialogs tables twice: first as resource data,
// control by control, then as live windows on a headless 640 by 480 screen. The window tests load
// the module, use the dialog's own font to turn dialog units into pixels, and compare the results
// with the rectangles the dialog manager produced. They also save pictures, under separate names
// for the two colour modes. Tables, templates and child windows are walked side by side, so all
// three must keep one order.
extern const platform::ResourceTable tarvoResources;

namespace {

using tarvo_test::DialogControl;
using tarvo_test::ModuleDialog;
using tarvo_test::moduleDialogs;

// The low four bits of a style hold the kind of a button or static control, SS_ICON among them.
// For an edit field they hold alignment, multiline and uppercase, so 0 there is a plain
// single-line field.
constexpr uint32_t KindMask = 0x000F;
// Differences in style bits outside this set and KindMask go unreported, apart from ES_PASSWORD,
// which has its own check.
constexpr uint32_t Checked = WS_GROUP | WS_TABSTOP | WS_BORDER | WS_VISIBLE | WS_CHILD;

// Walks the whole resource table for a dialog (type 5) that is identified by number. An entry with
// a name is passed over, and nullptr means that no dialog has this id.
const platform::DialogTemplate* TemplateOf(int16_t id) {
    for (size_t i = 0; i < tarvoResources.count; ++i) {
        const platform::ResourceEntry& e = tarvoResources.entries[i];
        if (e.typeId == 5 && !e.name && e.nameId == static_cast<uint16_t>(id))
            return static_cast<const platform::DialogTemplate*>(e.data);
    }
    return nullptr;
}

TEST(ModuleDialogs, TemplatesHoldTheControlsOfTheTablesInTheirOrder) {
    for (const ModuleDialog& d : moduleDialogs) {
        SCOPED_TRACE(d.id);
        const platform::DialogTemplate* t = TemplateOf(static_cast<int16_t>(d.id));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->style, d.style);
        EXPECT_EQ(std::vector<int16_t>({t->x, t->y, t->cx, t->cy}), std::vector<int16_t>({d.x, d.y, d.cx, d.cy}));
        EXPECT_STREQ(t->caption, d.caption);
        EXPECT_STREQ(t->fontName, d.font);
        EXPECT_EQ(t->pointSize, 8);
        // This has to stop the test on a mismatch, because the loop below indexes the template's
        // items by the table's count.
        ASSERT_EQ(t->itemCount, d.controls.size());
        for (size_t i = 0; i < d.controls.size(); ++i) {
            const DialogControl& c = d.controls[i];
            const uint32_t kind = c.style & KindMask;
            const platform::DialogItemTemplate& item = t->items[i];
            SCOPED_TRACE(c.id);
            EXPECT_EQ(item.id, c.id);
            EXPECT_STREQ(item.className, c.className);
            // A null text in the table means that the control's text is not compared.
            if (c.text) {
                EXPECT_STREQ(item.text, c.text);
            }
            EXPECT_EQ(item.style & KindMask, kind);
            EXPECT_EQ(item.style & Checked, c.style & Checked);
            // The plain edit fields in these dialogs must hide what is typed. ES_PASSWORD lies
            // outside both masks above, so it is tested by itself.
            if (kind == 0 && !std::strcmp(c.className, "EDIT")) {
                EXPECT_TRUE(item.style & ES_PASSWORD);
            }
            EXPECT_EQ(std::vector<int16_t>({item.x, item.y, item.cx, item.cy}),
                      std::vector<int16_t>({c.x, c.y, c.cx, c.cy}));
        }
    }
}

// Answering FALSE leaves each message to the dialog manager's default handling. It never calls
// EndDialog, so a modal dialog using it does not end by its own doing.
BOOL DONOTHINGPROC(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class ModuleDialogWindows : public ::testing::TestWithParam<platform::ColorMode> {
protected:
    void SetUp() override {
        platform::HeadlessOptions options;
        options.screen = platform::ScreenSpec{640, 480, GetParam()};
        std::string error;
        // A fatal failure here keeps GoogleTest from running the test body, which needs both the
        // screen and the module.
        ASSERT_TRUE(platform::StartHeadless(options, "", error)) << error;
        definition.name = "TARVO";
        definition.description = "SCRNSAVE :Tarvolin";
        definition.resources = &tarvoResources;
        instance = platform::LoadModule(definition);
        ASSERT_NE(instance, 0);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the module is freed while the platform it was loaded into still
        // runs.
        platform::FreeModule(instance);
        platform::Stop();
    }

    // Converts dialog units to pixels, rounding to nearest with halves going up. With 7 units, a
    // base of 5 and a divisor of 4 it gives (35 + 2) / 4 = 9, for an exact 8.75. The divisor is 4
    // across and 8 down, as a dialog unit is a quarter of the average character width and an
    // eighth of the height.
    static int16_t Pixels(int16_t units, int16_t base, int16_t divisor) {
        return static_cast<int16_t>((units * base + divisor / 2) / divisor);
    }

    // Where the pictures go: DIALOG_PICTURES when set, else the build folder.
    static std::string PictureFolder() {
        const char* folder = std::getenv("DIALOG_PICTURES");
        std::string out = folder && *folder ? folder : std::string(TARVO_BINARY_DIR) + "/dialogs";
        std::filesystem::create_directories(out);
        return out;
    }

    // A field and not a local of SetUp, so that it lives until TearDown has freed the instance.
    platform::ModuleDefinition definition{};
    HINSTANCE instance{0};
};

TEST_P(ModuleDialogWindows, ControlsSitAtTheirDialogUnitsAndThePicturesAreTaken) {
    for (const ModuleDialog& d : moduleDialogs) {
        SCOPED_TRACE(d.id);
        HWND dialog = CreateDialog(instance, static_cast<UINT>(d.id), 0, ToFarProc(DONOTHINGPROC));
        ASSERT_NE(dialog, 0);
        ShowWindow(dialog, SW_SHOWNORMAL);
        // The base units come from the dialog's own font.
        auto font = static_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
        ASSERT_NE(font, 0);
        HDC hdc = GetDC(0);
        HGDIOBJ old = SelectObject(hdc, font);
        TEXTMETRIC tm;
        GetTextMetrics(hdc, &tm);
        // The dialog's font must be out of the device context before that is released, hence the
        // old object goes back first.
        SelectObject(hdc, old);
        ReleaseDC(0, hdc);
        RECT client;
        GetClientRect(dialog, &client);
        // A client rectangle starts at 0,0, so right and bottom are its width and height.
        EXPECT_EQ(client.right, Pixels(d.cx, tm.tmAveCharWidth, 4));
        EXPECT_EQ(client.bottom, Pixels(d.cy, tm.tmHeight, 8));
        // The template's position is expected at the corner of the client area, not at that of the
        // frame around it.
        POINT origin{0, 0};
        ClientToScreen(dialog, &origin);
        EXPECT_EQ(origin.x, Pixels(d.x, tm.tmAveCharWidth, 4));
        EXPECT_EQ(origin.y, Pixels(d.y, tm.tmHeight, 8));
        // The first child is the first control of the template, and each GW_HWNDNEXT step below
        // moves on by one table row.
        HWND c = GetWindow(dialog, GW_CHILD);
        for (const DialogControl& control : d.controls) {
            SCOPED_TRACE(control.id);
            ASSERT_NE(c, 0);
            EXPECT_EQ(static_cast<int16_t>(GetWindowWord(c, GWW_ID)), control.id);
            RECT r;
            GetWindowRect(c, &r);
            EXPECT_EQ(r.left - origin.x, Pixels(control.x, tm.tmAveCharWidth, 4));
            EXPECT_EQ(r.top - origin.y, Pixels(control.y, tm.tmHeight, 8));
            // An icon control takes the icon's size.
            const bool icon = (control.style & KindMask) == SS_ICON;
            // A 0 switches the size check off, for icons and for controls whose table size is 0.
            int16_t cx = icon ? 0 : Pixels(control.cx, tm.tmAveCharWidth, 4);
            int16_t cy = icon ? 0 : Pixels(control.cy, tm.tmHeight, 8);
            if (cx) {
                EXPECT_EQ(r.right - r.left, cx);
            }
            if (cy) {
                EXPECT_EQ(r.bottom - r.top, cy);
            }
            c = GetWindow(c, GW_HWNDNEXT);
        }
        // Empties the queue, paint messages included, so that the dialog is fully drawn before its
        // picture is taken.
        MSG msg;
        while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        std::string name = PictureFolder() + "/dialog" + std::to_string(d.id) +
                           (GetParam() == platform::ColorMode::Colors16 ? "-16.png" : "-256.png");
        RECT around;
        GetWindowRect(dialog, &around);
        // Leaves 8 pixels of the surroundings on each side of the dialog.
        InflateRect(&around, 8, 8);
        EXPECT_TRUE(platform::SaveScreenshotRect(name.c_str(), around)) << name;
        // The next dialog must open on a screen without this one.
        DestroyWindow(dialog);
    }
}

// The configuration dialog with its system menu open by Alt+Space, taken from
// inside the modal loop; the do-nothing procedure never ends it, so the run ends
// once the script is over.
TEST_P(ModuleDialogWindows, SystemMenuPicture) {
    std::string name = PictureFolder() + "/dialog2003-sysmenu" +
                       (GetParam() == platform::ColorMode::Colors16 ? "-16.png" : "-256.png");
    std::string error;
    // The script has to be queued first, because DialogBox does not return before it is over. The
    // gaps between its times let the menu open and its highlight move before the screenshot.
    ASSERT_TRUE(platform::CurrentHeadless()->AddScript(
        "at 10 key alt+space\nat 20 key down\nat 30 screenshot " + name + "\nat 40 key escape\n", error))
        << error;
    // No EndDialog supplies a result, so -1 is the expected answer here.
    EXPECT_EQ(DialogBox(instance, 2003, 0, ToFarProc(DONOTHINGPROC)), -1);
    EXPECT_EQ(platform::CurrentHeadless()->ScreenshotsTaken().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModuleDialogWindows,
                         ::testing::Values(platform::ColorMode::Colors16, platform::ColorMode::Colors256),
                         [](const auto& info) {
                             return std::string(info.param == platform::ColorMode::Colors16 ? "Colors16" : "Colors256");
                         });

}  // namespace
