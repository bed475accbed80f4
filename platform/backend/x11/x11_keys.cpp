// Keysyms to virtual keys and characters.
#include "backend/x11/x11_keys.h"

// The publishing and technical keysyms hold Windows-1252's typographic characters.
#define XK_PUBLISHING
#define XK_TECHNICAL
#include <X11/keysym.h>

#include "platform/windows1252.h"
#include "win16/user.h"

namespace platform::x11 {
namespace {

// Turns an X keysym into two independent things: a virtual-key code and a Windows-1252 character.
// The key code comes from a few consecutive ranges, then a switch over single keys. The character
// is found by first reducing the keysym to a Unicode code point, through a table where the
// keysym's number does not give it, and then asking Windows1252ByteOf for the byte. Both lookups
// answer 0 for no result and keep no state, so they can be called in any order.
uint16_t Key(UINT vk) { return static_cast<uint16_t>(vk); }

// The legacy keysyms outside Latin-1 of the characters Windows-1252 has: what a
// Czech, French or Finnish layout sends for its own letters, and the typographic
// marks a layout's third level gives.
struct LegacyKeysym {
    unsigned long keysym;
    uint32_t codePoint;
};
// The table is searched from the start, so its order is free. A code point of 0 must not be
// entered, because LegacyCodePoint returns 0 for a keysym it does not find.
constexpr LegacyKeysym legacyKeysyms[] = {
    {XK_EuroSign, 0x20AC},
    {XK_Scaron, 0x0160},
    {XK_scaron, 0x0161},
    {XK_Zcaron, 0x017D},
    {XK_zcaron, 0x017E},
    {XK_OE, 0x0152},
    {XK_oe, 0x0153},
    {XK_Ydiaeresis, 0x0178},
    {XK_function, 0x0192},
    {XK_endash, 0x2013},
    {XK_emdash, 0x2014},
    {XK_leftsinglequotemark, 0x2018},
    {XK_rightsinglequotemark, 0x2019},
    {XK_singlelowquotemark, 0x201A},
    {XK_leftdoublequotemark, 0x201C},
    {XK_rightdoublequotemark, 0x201D},
    {XK_doublelowquotemark, 0x201E},
    {XK_dagger, 0x2020},
    {XK_doubledagger, 0x2021},
    {XK_enfilledcircbullet, 0x2022},
    {XK_ellipsis, 0x2026},
    {XK_permille, 0x2030},
    {XK_trademark, 0x2122},
};

uint32_t LegacyCodePoint(unsigned long keysym) {
    for (const LegacyKeysym& k : legacyKeysyms) {
        if (k.keysym == keysym) return k.codePoint;
    }
    return 0;
}

}  // namespace

uint16_t VirtualKeyOfKeysym(unsigned long keysym) {
    // Letters and digits are their own capitals; F1 .. F12 and the keypad's 0 .. 9 run in order.
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<uint16_t>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<uint16_t>(keysym);
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<uint16_t>(keysym);
    if (keysym >= XK_F1 && keysym <= XK_F12) return static_cast<uint16_t>(VK_F1 + (keysym - XK_F1));
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<uint16_t>(VK_NUMPAD0 + (keysym - XK_KP_0));
    switch (keysym) {
    case XK_BackSpace: return Key(VK_BACK);
    case XK_Tab:
    case XK_ISO_Left_Tab: return Key(VK_TAB);
    case XK_Return:
    case XK_KP_Enter: return Key(VK_RETURN);
    case XK_Shift_L:
    case XK_Shift_R: return Key(VK_SHIFT);
    case XK_Control_L:
    case XK_Control_R: return Key(VK_CONTROL);
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R: return Key(VK_MENU);
    case XK_Pause: return Key(VK_PAUSE);
    case XK_Caps_Lock: return Key(VK_CAPITAL);
    case XK_Escape: return Key(VK_ESCAPE);
    case XK_space: return Key(VK_SPACE);
    case XK_Prior:
    case XK_KP_Prior: return Key(VK_PRIOR);
    case XK_Next:
    case XK_KP_Next: return Key(VK_NEXT);
    case XK_End:
    case XK_KP_End: return Key(VK_END);
    case XK_Home:
    case XK_KP_Home: return Key(VK_HOME);
    case XK_Left:
    case XK_KP_Left: return Key(VK_LEFT);
    case XK_Up:
    case XK_KP_Up: return Key(VK_UP);
    case XK_Right:
    case XK_KP_Right: return Key(VK_RIGHT);
    case XK_Down:
    case XK_KP_Down: return Key(VK_DOWN);
    case XK_Print: return Key(VK_SNAPSHOT);
    case XK_Insert:
    case XK_KP_Insert: return Key(VK_INSERT);
    case XK_Delete:
    case XK_KP_Delete: return Key(VK_DELETE);
    case XK_KP_Multiply: return Key(VK_MULTIPLY);
    case XK_KP_Add: return Key(VK_ADD);
    case XK_KP_Subtract: return Key(VK_SUBTRACT);
    case XK_KP_Decimal: return Key(VK_DECIMAL);
    case XK_KP_Divide: return Key(VK_DIVIDE);
    case XK_Num_Lock: return Key(VK_NUMLOCK);
    case XK_Scroll_Lock: return Key(VK_SCROLL);
    case XK_semicolon: return Key(VK_OEM_1);
    case XK_equal: return Key(VK_OEM_PLUS);
    case XK_comma: return Key(VK_OEM_COMMA);
    case XK_minus: return Key(VK_OEM_MINUS);
    case XK_period: return Key(VK_OEM_PERIOD);
    case XK_slash: return Key(VK_OEM_2);
    case XK_grave: return Key(VK_OEM_3);
    case XK_bracketleft: return Key(VK_OEM_4);
    case XK_backslash: return Key(VK_OEM_5);
    case XK_bracketright: return Key(VK_OEM_6);
    case XK_apostrophe: return Key(VK_OEM_7);
    default: return 0;
    }
}

// The tests run from plain Latin-1 to the special ranges, and the first that matches sets the code
// point. A keysym that matches none, such as an arrow, returns 0 at once.
char AnsiOfKeysym(unsigned long keysym) {
    uint32_t codePoint = 0;
    // The gap from 0x7F to 0x9F leaves out the control codes between the two printable halves of
    // Latin-1.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) {
        codePoint = static_cast<uint32_t>(keysym);  // Latin-1 keysyms are their code points
    } else if (const uint32_t legacy = LegacyCodePoint(keysym); legacy != 0) {
        codePoint = legacy;
    } else if ((keysym & 0xFF000000u) == 0x01000000u) {
        codePoint = static_cast<uint32_t>(keysym & 0x00FFFFFFu);  // the Unicode keysyms
    } else if ((keysym >= XK_KP_Multiply && keysym <= XK_KP_9) || keysym == XK_KP_Space || keysym == XK_KP_Equal) {
        codePoint = static_cast<uint32_t>(keysym - 0xFF80);  // the keypad's characters are ASCII + 0xFF80
    } else {
        return 0;
    }
    // A Unicode keysym can carry a control code, such as 0x01000009 for a tab; it counts as typing
    // nothing.
    if (codePoint < 0x20 || codePoint == 0x7F) return 0;
    const int byte = Windows1252ByteOf(codePoint);
    // Bytes from 0x80 up become negative where char is signed, so convert the result to unsigned
    // char before using it as a number.
    return byte < 0 ? char{0} : static_cast<char>(byte);
}

}  // namespace platform::x11
