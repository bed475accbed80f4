// The keyboard layout the platform knows (US): which character each key gives,
// which key types a character, and the key names that input scripts use.
#include <cctype>
#include <cstring>

#include "platform/keymap.h"

namespace platform {
namespace {

// Maps between virtual keys and characters in both directions, and from key names to keys, using
// two constant tables and no state. CharFromKey and KeyFromChar share the symbol table, so a
// changed row affects typing and scripted input alike. Letters are computed instead of listed,
// because their key codes equal the capital letters. KeyFromName falls back on KeyFromChar for
// single symbols and uses the name table for longer names.
struct SymbolKey {
    UINT vk;
    char plain;
    char shifted;
};

constexpr SymbolKey SymbolKeys[] = {
    {'0', '0', ')'},          {'1', '1', '!'},          {'2', '2', '@'},           {'3', '3', '#'},
    {'4', '4', '$'},          {'5', '5', '%'},          {'6', '6', '^'},           {'7', '7', '&'},
    {'8', '8', '*'},          {'9', '9', '('},          {VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'},
    {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},     {VK_OEM_5, '\\', '|'},     {VK_OEM_6, ']', '}'},
    {VK_OEM_7, '\'', '"'},    {VK_SPACE, ' ', ' '},
};

struct NamedKey {
    const char* name;
    UINT vk;
};

constexpr NamedKey NamedKeys[] = {
    {"enter", VK_RETURN},   {"return", VK_RETURN},   {"escape", VK_ESCAPE},
    {"esc", VK_ESCAPE},     {"space", VK_SPACE},     {"tab", VK_TAB},
    {"backspace", VK_BACK}, {"delete", VK_DELETE},   {"del", VK_DELETE},
    {"insert", VK_INSERT},  {"ins", VK_INSERT},      {"home", VK_HOME},
    {"end", VK_END},        {"pageup", VK_PRIOR},    {"pgup", VK_PRIOR},
    {"pagedown", VK_NEXT},  {"pgdn", VK_NEXT},       {"left", VK_LEFT},
    {"right", VK_RIGHT},    {"up", VK_UP},           {"down", VK_DOWN},
    {"shift", VK_SHIFT},    {"ctrl", VK_CONTROL},    {"control", VK_CONTROL},
    {"alt", VK_MENU},       {"menu", VK_MENU},       {"capslock", VK_CAPITAL},
    {"pause", VK_PAUSE},    {"numlock", VK_NUMLOCK}, {"scrolllock", VK_SCROLL},
    {"f1", VK_F1},          {"f2", VK_F2},           {"f3", VK_F3},
    {"f4", VK_F4},          {"f5", VK_F5},           {"f6", VK_F6},
    {"f7", VK_F7},          {"f8", VK_F8},           {"f9", VK_F9},
    {"f10", VK_F10},        {"f11", VK_F11},         {"f12", VK_F12},
    {"plus", VK_OEM_PLUS},  {"minus", VK_OEM_MINUS},
};

}  // namespace

// Returns '\0' when the key gives no character, which TranslateMessage takes as nothing to post.
char CharFromKey(UINT vk, bool shift, bool capsLock, bool control) {
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives its place in the alphabet, whatever Shift and Caps Lock say:
        // Ctrl+C is 3.
        if (control) return static_cast<char>(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other, so both together give a small letter. Symbols
        // further down heed Shift alone.
        bool upper = shift != capsLock;
        return static_cast<char>(upper ? vk : vk - 'A' + 'a');
    }
    if (control) return '\0';
    switch (vk) {
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return '\x1B';
    default: break;
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char>('0' + (vk - VK_NUMPAD0));
    for (const SymbolKey& k : SymbolKeys)
        if (k.vk == vk) return shift ? k.shifted : k.plain;
    return '\0';
}

// On false, vk and shift are left unset, so callers must test the result first.
bool KeyFromChar(char c, UINT& vk, bool& shift) {
    if (c >= 'a' && c <= 'z') {
        vk = static_cast<UINT>(c - 'a' + 'A');
        shift = false;
        return true;
    }
    if (c >= 'A' && c <= 'Z') {
        vk = static_cast<UINT>(c);
        shift = true;
        return true;
    }
    if (c == '\n' || c == '\r') {
        vk = VK_RETURN;
        shift = false;
        return true;
    }
    if (c == '\t') {
        vk = VK_TAB;
        shift = false;
        return true;
    }
    for (const SymbolKey& k : SymbolKeys) {
        if (k.plain == c || k.shifted == c) {
            vk = k.vk;
            // '!' matches the shifted column of the '1' key and needs Shift. Space stands in both
            // columns and counts as plain.
            shift = k.plain != c;
            return true;
        }
    }
    return false;
}

UINT KeyFromName(const std::string& name) {
    std::string lower;
    // The cast to unsigned char matters, as std::tolower is undefined for negative values other
    // than EOF.
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.size() == 1) {
        char c = lower[0];
        if (c >= 'a' && c <= 'z') return static_cast<UINT>(c - 'a' + 'A');
        if (c >= '0' && c <= '9') return static_cast<UINT>(c);
        UINT vk;
        bool shift;
        // The result has no room for a Shift state, so characters that need it are refused: "="
        // gives VK_OEM_PLUS, but "+" gives 0.
        if (KeyFromChar(c, vk, shift) && !shift) return vk;
        return 0;
    }
    for (const NamedKey& k : NamedKeys)
        if (lower == k.name) return k.vk;
    return 0;
}

}  // namespace platform
