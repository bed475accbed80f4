// Keys of an X keyboard in the platform's terms: the virtual key of each kind of
// key, and the character it types in Windows-1252, or none.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "backend/x11/x11_keys.h"
#include "win16/user.h"

namespace {

using platform::x11::AnsiOfKeysym;
using platform::x11::VirtualKeyOfKeysym;

TEST(X11Keys, EachKindOfKeyHasItsVirtualKey) {
    struct Case {
        unsigned long keysym;
        unsigned vk;
    };
    const Case cases[] = {
        // clang-format off
        {XK_a, 'A'},           {XK_z, 'Z'},          {XK_Q, 'Q'},           {XK_0, '0'},
        {XK_9, '9'},           {XK_F1, VK_F1},       {XK_F12, VK_F12},      {XK_KP_0, VK_NUMPAD0},
        {XK_KP_9, VK_NUMPAD9}, {XK_Return, VK_RETURN}, {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE},
        {XK_BackSpace, VK_BACK}, {XK_Tab, VK_TAB},   {XK_ISO_Left_Tab, VK_TAB}, {XK_Shift_R, VK_SHIFT},
        {XK_Control_L, VK_CONTROL}, {XK_Alt_L, VK_MENU}, {XK_Left, VK_LEFT}, {XK_KP_Up, VK_UP},
        {XK_Delete, VK_DELETE}, {XK_space, VK_SPACE}, {XK_comma, VK_OEM_COMMA}, {XK_apostrophe, VK_OEM_7},
        // clang-format on
        // Keys the platform does not know.
        {XK_Super_L, 0},
        {XK_eacute, 0},
        {XK_VoidSymbol, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(VirtualKeyOfKeysym(c.keysym), c.vk) << "keysym 0x" << std::hex << c.keysym;
}

TEST(X11Keys, TypedCharactersAreWindows1252AndControlKeysTypeNone) {
    struct Case {
        unsigned long keysym;
        char ch;
    };
    const Case cases[] = {
        {XK_a, 'a'},           {XK_A, 'A'},
        {XK_space, ' '},       {XK_asciitilde, '~'},
        {XK_eacute, '\xE9'},    // Latin-1 keysyms are their own code points
        {XK_EuroSign, '\x80'},  // legacy keysyms outside Latin-1 that Windows-1252 has
        {XK_scaron, '\x9A'},    // a Czech layout's own letter
        {XK_OE, '\x8C'},       {XK_Ydiaeresis, '\x9F'},
        {0x0aa9, '\x97'},     // the em dash of a layout's third level
        {0x0afe, '\x84'},     // the low double quotation mark
        {XK_ccaron, 0},       // Latin-2 letters Windows-1252 does not have
        {0x1000153, '\x9C'},  // U+0153 (oe) as a Unicode keysym
        {0x1000416, 0},       // Cyrillic Zhe: not in Windows-1252
        {XK_KP_7, '7'},       // the keypad types its characters
        {XK_KP_Multiply, '*'}, {XK_Return, 0},
        {XK_BackSpace, 0},     {XK_Escape, 0},
        {XK_Left, 0},          {XK_Shift_L, 0},
        {XK_Delete, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(AnsiOfKeysym(c.keysym), c.ch) << "keysym 0x" << std::hex << c.keysym;
}

}  // namespace
