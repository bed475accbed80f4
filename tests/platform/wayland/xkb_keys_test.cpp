// Keys of real layouts through xkbcommon: the virtual key of each key, and
// what it types under Shift, AltGr and Ctrl, through dead keys and compose.
#include "backend/wayland/xkb_keys.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <string>

#include "win16/user.h"

namespace platform::wayland {
namespace {

constexpr uint32_t Code(uint32_t linuxKey) { return linuxKey + 8; }

class XkbKeysTest : public ::testing::Test {
protected:
    // The compose table of a UTF-8 locale, as a desktop session has.
    XkbKeys keys{"en_US.UTF-8"};

    void Layout(const char* layout, const char* variant = "") {
        ASSERT_TRUE(keys.SetLayout(layout, variant)) << layout << " " << variant;
    }
    // The modifiers held, by xkb name, as the compositor would report them.
    void Hold(std::initializer_list<const char*> names) {
        uint32_t mask = 0;
        for (const char* name : names) mask |= keys.ModifierMask(name);
        keys.SetModifiers(mask, 0, 0, 0);
    }
};

TEST_F(XkbKeysTest, GermanKeysTypeTheirCharactersUnderEachModifier) {
    Layout("de");
    struct Case {
        const char* name;
        std::initializer_list<const char*> held;
        uint32_t key;
        char typed;
    };
    // clang-format off
    const Case cases[] = {
        {"z where y is on US keys",  {},          KEY_Y,          'z'},
        {"Shift+2 is the quote",     {"Shift"},   KEY_2,          '"'},
        {"sharp s",                  {},          KEY_MINUS,      '\xDF'},
        {"AltGr+E is the euro sign", {"Mod5"},    KEY_E,          '\x80'},
        {"AltGr+Q is the at sign",   {"Mod5"},    KEY_Q,          '@'},
        {"o umlaut",                 {},          KEY_SEMICOLON,  '\xF6'},
        {"Ctrl+A types nothing",     {"Control"}, KEY_A,          0},
        {"Return types nothing",     {},          KEY_ENTER,      0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hold(c.held);
        EXPECT_EQ(keys.Press(Code(c.key)), c.typed);
    }
}

TEST_F(XkbKeysTest, VirtualKeysComeFromTheKeyWithoutModifiers) {
    Layout("de");
    Hold({"Shift"});
    EXPECT_EQ(keys.VirtualKey(Code(KEY_Y)), 'Z');  // the German layout's Z key
    EXPECT_EQ(keys.VirtualKey(Code(KEY_2)), '2');
    EXPECT_EQ(keys.VirtualKey(Code(KEY_TAB)), VK_TAB);
    EXPECT_EQ(keys.VirtualKey(Code(KEY_ENTER)), VK_RETURN);
    EXPECT_EQ(keys.VirtualKey(Code(KEY_ESC)), VK_ESCAPE);
    EXPECT_EQ(keys.VirtualKey(Code(KEY_F1)), VK_F1);
    EXPECT_EQ(keys.VirtualKey(Code(KEY_DOWN)), VK_DOWN);
}

TEST_F(XkbKeysTest, DeadKeysComposeWithTheNextKey) {
    Layout("de");
    // The key left of 1 is the dead circumflex: nothing until the next key.
    EXPECT_EQ(keys.Press(Code(KEY_GRAVE)), 0);
    EXPECT_EQ(keys.Press(Code(KEY_E)), '\xEA');  // ê
    // The dead acute (right of sharp s), then Shift+A.
    EXPECT_EQ(keys.Press(Code(KEY_EQUAL)), 0);
    Hold({"Shift"});
    EXPECT_EQ(keys.Press(Code(KEY_A)), '\xC1');  // Á
    // A dead key before a key it does not combine with types nothing more.
    Hold({});
    EXPECT_EQ(keys.Press(Code(KEY_GRAVE)), 0);
    EXPECT_EQ(keys.Press(Code(KEY_Q)), 0);
    EXPECT_EQ(keys.Press(Code(KEY_Q)), 'q');
}

TEST_F(XkbKeysTest, WithoutDeadKeysTheMarksTypeThemselves) {
    Layout("de", "nodeadkeys");
    EXPECT_EQ(keys.Press(Code(KEY_GRAVE)), '^');
    EXPECT_EQ(keys.Press(Code(KEY_E)), 'e');
}

TEST_F(XkbKeysTest, CharactersOutsideWindows1252TypeNothing) {
    Layout("ru");
    EXPECT_EQ(keys.Press(Code(KEY_A)), 0);  // Cyrillic ef
    EXPECT_EQ(keys.VirtualKey(Code(KEY_TAB)), VK_TAB);
}

TEST_F(XkbKeysTest, AKeymapThatDoesNotCompileKeepsTheOldOne) {
    Layout("us");
    const std::string broken = "xkb_keymap { this is not a keymap };";
    EXPECT_FALSE(keys.SetKeymap(broken.data(), broken.size()));
    EXPECT_TRUE(keys.HasKeymap());
    EXPECT_EQ(keys.Press(Code(KEY_A)), 'a');
}

TEST(XkbKeysWithoutKeymap, TypeNothing) {
    XkbKeys keys("C");
    EXPECT_FALSE(keys.HasKeymap());
    EXPECT_EQ(keys.Press(Code(KEY_A)), 0);
    EXPECT_EQ(keys.VirtualKey(Code(KEY_A)), 0);
}

}  // namespace
}  // namespace platform::wayland
