// Module icons: a 32 x 32, 4-bit .ico resource read back by DrawIcon, with its
// colours, its transparent pixels and its inverting ones; a broken one draws nothing.
#include <cstring>
#include <vector>

#include "controls_fixture.h"
#include "platform/module.h"

namespace controls_test {
namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

// The left half red, the right half transparent except for a column at x 20 that
// inverts (mask set, colour white), and a top row of blue.
std::vector<uint8_t> IcoFile() {
    std::vector<uint8_t> f;
    Put16(f, 0);
    Put16(f, 1);
    Put16(f, 1);
    f.insert(f.end(), {32, 32, 16, 0});
    Put16(f, 1);
    Put16(f, 4);
    uint32_t bytes = 40 + 16 * 4 + 32 * 16 + 32 * 4;
    Put32(f, bytes);
    Put32(f, 6 + 16);
    Put32(f, 40);
    Put32(f, 32);
    Put32(f, 64);
    Put16(f, 1);
    Put16(f, 4);
    for (int i = 0; i < 6; ++i) Put32(f, 0);
    const uint8_t table[16][4] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}};
    for (int i = 0; i < 16; ++i) f.insert(f.end(), table[i], table[i] + 4);
    // Colour rows, bottom first: index 1 (red) on the left, 3 (white) at x 20, 2 (blue) on the top row.
    for (int row = 31; row >= 0; --row)
        for (int x = 0; x < 32; x += 2) {
            auto index = [&](int px) { return row == 0 ? 2 : px < 16 ? 1 : px == 20 ? 3 : 0; };
            f.push_back(static_cast<uint8_t>(index(x) << 4 | index(x + 1)));
        }
    // Mask rows, bottom first: set (transparent) on the right half except the top row.
    for (int row = 31; row >= 0; --row) {
        uint32_t bits = row == 0 ? 0 : 0x0000FFFFu;  // x 16..31 are the low two bytes, in bit order
        f.push_back(static_cast<uint8_t>(bits >> 24));
        f.push_back(static_cast<uint8_t>(bits >> 16));
        f.push_back(static_cast<uint8_t>(bits >> 8));
        f.push_back(static_cast<uint8_t>(bits));
    }
    return f;
}

TEST_F(ControlsTest, ModuleIconDrawsItsColoursItsHolesAndItsInvertedPixels) {
    std::vector<uint8_t> ico = IcoFile();
    std::vector<uint8_t> broken(ico.begin(), ico.begin() + 60);
    const platform::ResourceEntry entries[] = {
        {3, nullptr, 1, nullptr, ico.data(), static_cast<uint32_t>(ico.size())},
        {3, nullptr, 2, nullptr, broken.data(), static_cast<uint32_t>(broken.size())},
    };
    const platform::ResourceTable table{entries, 2};
    platform::ModuleDefinition definition{"ICONS", "", "WINDOWS", 0x030A, "", "", 0, 0, nullptr, 0, &table};
    HINSTANCE instance = platform::LoadModule(definition);
    ASSERT_NE(instance, 0);
    HICON icon = LoadIcon(instance, 1);
    ASSERT_NE(icon, 0);
    HDC hdc = GetDC(parent);
    RECT back{0, 0, 64, 40};
    FillRect(hdc, &back, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    EXPECT_TRUE(DrawIcon(hdc, 4, 4, icon));
    EXPECT_EQ(GetPixel(hdc, 4 + 3, 4 + 10), RGB(255, 0, 0)) << "colour";
    EXPECT_EQ(GetPixel(hdc, 4 + 25, 4 + 10), RGB(128, 128, 128)) << "transparent";
    RECT probe{60, 0, 61, 1};
    InvertRect(hdc, &probe);
    EXPECT_EQ(GetPixel(hdc, 4 + 20, 4 + 10), GetPixel(hdc, 60, 0)) << "inverted as InvertRect inverts";
    EXPECT_NE(GetPixel(hdc, 4 + 20, 4 + 10), RGB(128, 128, 128));
    EXPECT_EQ(GetPixel(hdc, 4 + 25, 4), RGB(0, 0, 255)) << "top row, bottom-up rows";
    EXPECT_EQ(GetPixel(hdc, 3, 3), RGB(128, 128, 128)) << "nothing outside";
    // An icon control shows it from its "#1" text.
    HWND control =
        CreateWindow("STATIC", "#1", WS_CHILD | WS_VISIBLE | SS_ICON, 100, 100, 0, 0, parent, 5, instance, nullptr);
    UpdateWindow(control);
    EXPECT_NE(SendMessage(control, STM_GETICON, 0, 0), 0);
    EXPECT_EQ(Pixel(control, 3, 10), RGB(255, 0, 0));
    // A file cut short draws nothing and says so.
    EXPECT_FALSE(DrawIcon(hdc, 4, 4, LoadIcon(instance, 2)));
    ReleaseDC(parent, hdc);
    DestroyWindow(control);
    platform::FreeModule(instance);
}

}  // namespace
}  // namespace controls_test
