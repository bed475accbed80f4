// The module's own resources as the build compiled them from resources/tarvo.rc:
// the string table and dialogs 2000 to 2003, read from the linked tarvoResources.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "module/module_identity.h"
#include "platform/module.h"
#include "win16/styles.h"

namespace {

constexpr uint16_t kString = 6;
constexpr uint16_t kDialog = 5;
constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;

const platform::ResourceEntry* Find(uint16_t type, uint16_t id) {
    const platform::ResourceEntry* found = nullptr;
    for (size_t i = 0; i < tarvoResources.count; ++i) {
        const platform::ResourceEntry& entry = tarvoResources.entries[i];
        if (entry.typeId == type && entry.typeName == nullptr && entry.name == nullptr && entry.nameId == id) {
            EXPECT_EQ(found, nullptr) << "resource " << id << " of type " << type << " appears twice";
            found = &entry;
        }
    }
    return found;
}

size_t CountOfType(uint16_t type) {
    size_t count = 0;
    for (size_t i = 0; i < tarvoResources.count; ++i) count += tarvoResources.entries[i].typeId == type;
    return count;
}

struct StringRow {
    uint16_t id;
    const char* text;
};

constexpr StringRow kStrings[] = {
    {1000, "PWProtected"},
    {1001, "control.ini"},
    {1002, "ScreenSaver"},
    {1003, "Password"},
    {1004, "The values for New Password and Retype New Password do not match.\n\nTry again."},
    {1005, "Change Password"},
    {1006, "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then try again."},
    {1007, "ScreenSaver.Tarvolin"},
    {1008,
     "Not enough memory to start Help.\n\nQuit one or more applications to increase available memory, and "
     "then try again."},
    {1009, "control.hlp"},
};

TEST(ModuleResources, StringTableHoldsTheTenTextsExactly) {
    EXPECT_EQ(CountOfType(kString), std::size(kStrings));
    for (const StringRow& row : kStrings) {
        SCOPED_TRACE(row.id);
        const platform::ResourceEntry* entry = Find(kString, row.id);
        ASSERT_NE(entry, nullptr);
        const char* text = static_cast<const char*>(entry->data);
        EXPECT_STREQ(text, row.text);
        EXPECT_EQ(entry->size, std::strlen(row.text));
    }
    EXPECT_EQ(std::strlen(static_cast<const char*>(Find(kString, 1008)->data)), 113u);
}

struct ItemRow {
    int16_t id;
    const char* className;
    const char* text;
    int16_t x, y, cx, cy;
    uint32_t style;
};

struct DialogRow {
    uint16_t id;
    uint32_t style;
    int16_t x, y, cx, cy;
    const char* caption;
    const char* font;
    std::vector<ItemRow> items;
};

constexpr uint32_t kPasswordDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

const DialogRow kDialogs[] = {
    {2003,
     WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
     84,
     28,
     189,
     144,
     "Tarvolin screensaver",
     "Helv",
     {
         {1, "BUTTON", "OK", 116, 8, 67, 16, kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
         {110, "BUTTON", "Info", 116, 64, 67, 16, kChild | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP},
         {2004, "BUTTON", "Scene control", 8, 4, 104, 76, kChild | BS_GROUPBOX | WS_GROUP},
         {2100, "BUTTON", "Random scenes", 12, 16, 96, 10, kChild | BS_AUTORADIOBUTTON | WS_TABSTOP},
         {2101, "BUTTON", "Stegosaurus only", 12, 28, 90, 10, kChild | BS_AUTORADIOBUTTON},
         {2102, "BUTTON", "Triceratops only", 12, 40, 90, 10, kChild | BS_AUTORADIOBUTTON},
         {2103, "BUTTON", "T-Rex only", 12, 52, 90, 10, kChild | BS_AUTORADIOBUTTON},
         {2104, "BUTTON", "Pterosaur only", 12, 64, 90, 10, kChild | BS_AUTORADIOBUTTON},
         {-1, "BUTTON", "Password Options", 8, 84, 179, 36, kChild | BS_GROUPBOX | WS_GROUP},
         {108, "BUTTON", "&Password Protected", 12, 100, 78, 10, kChild | BS_AUTOCHECKBOX | WS_TABSTOP},
         {109, "BUTTON", "&Set Password...", 116, 96, 66, 16, kChild | BS_PUSHBUTTON | WS_TABSTOP},
         {2, "BUTTON", "Cancel", 116, 28, 67, 16, kChild | BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP},
         {2009, "STATIC", nullptr, 48, 124, 104, 20, kChild | SS_CENTER | WS_GROUP},  // the credit line
     }},
    {2000,
     kPasswordDialogStyle,
     8,
     16,
     174,
     79,
     "Change Password",
     "MS Sans Serif",
     {
         {100, "STATIC", "&Old Password:", 4, 3, 80, 14, kChild | SS_LEFT | WS_GROUP},
         {104, "EDIT", "", 84, 3, 80, 14, kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_PASSWORD},
         {101, "STATIC", "&New Password:", 4, 21, 80, 14, kChild | SS_LEFT | WS_GROUP},
         {105, "EDIT", "", 84, 21, 80, 14, kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_PASSWORD},
         {102, "STATIC", "&Retype New Password:", 4, 39, 80, 14, kChild | SS_LEFT | WS_GROUP},
         {106, "EDIT", "", 84, 39, 80, 14, kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_PASSWORD},
         {1, "BUTTON", "OK", 4, 59, 40, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
         {109, "BUTTON", "&Help", 64, 59, 40, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP},
         {2, "BUTTON", "Cancel", 124, 59, 40, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP},
     }},
    {2001,
     kPasswordDialogStyle,
     250,
     175,
     170,
     96,
     "<name of screensaver>",
     "MS Sans Serif",
     {
         {-1, "STATIC",
          "The screen saver you are using is password protected.  You must type in the screen saver password to "
          "turn off the screen saver.",
          31, 3, 140, 40, kChild | SS_LEFT | WS_GROUP},
         {103, "STATIC", "Password:", 31, 45, 40, 14, kChild | SS_LEFT | WS_GROUP},
         {107, "EDIT", "", 71, 45, 80, 14, kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_PASSWORD},
         {1, "BUTTON", "OK", 31, 66, 40, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
         {2, "BUTTON", "Cancel", 111, 66, 40, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP},
         {108, "STATIC", "", 3, 3, 32, 32, kChild | SS_ICON},
     }},
    {2002,
     kPasswordDialogStyle,
     8,
     16,
     174,
     79,
     "<name of screen saver>",
     "MS Sans Serif",
     {
         {108, "STATIC", "", 3, 3, 0, 0, kChild | SS_ICON},
         {-1, "STATIC", "Incorrect password;\n\nCheck your screen saver password and try again.", 40, 3, 130, 40,
          kChild | SS_LEFT | WS_GROUP},
         {1, "BUTTON", "OK", 70, 50, 40, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
     }},
};

TEST(ModuleResources, DialogsMatchTheirTemplatesControlByControl) {
    EXPECT_EQ(CountOfType(kDialog), std::size(kDialogs));
    for (const DialogRow& row : kDialogs) {
        SCOPED_TRACE("dialog " + std::to_string(row.id));
        const platform::ResourceEntry* entry = Find(kDialog, row.id);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->size, sizeof(platform::DialogTemplate));
        const auto& dialog = *static_cast<const platform::DialogTemplate*>(entry->data);
        EXPECT_EQ(dialog.style, row.style) << std::hex << dialog.style;
        EXPECT_EQ(dialog.x, row.x);
        EXPECT_EQ(dialog.y, row.y);
        EXPECT_EQ(dialog.cx, row.cx);
        EXPECT_EQ(dialog.cy, row.cy);
        EXPECT_STREQ(dialog.caption, row.caption);
        EXPECT_STREQ(dialog.fontName, row.font);
        EXPECT_EQ(dialog.pointSize, 8);
        EXPECT_EQ(dialog.className, nullptr);
        ASSERT_EQ(dialog.itemCount, row.items.size());
        for (size_t i = 0; i < row.items.size(); ++i) {
            const ItemRow& want = row.items[i];
            const platform::DialogItemTemplate& item = dialog.items[i];
            SCOPED_TRACE("control " + std::to_string(i + 1) + ", id " + std::to_string(want.id));
            EXPECT_EQ(item.id, want.id);
            EXPECT_STREQ(item.className, want.className);
            if (want.text) {
                EXPECT_STREQ(item.text, want.text);
            }
            EXPECT_EQ(item.x, want.x);
            EXPECT_EQ(item.y, want.y);
            EXPECT_EQ(item.cx, want.cx);
            EXPECT_EQ(item.cy, want.cy);
            EXPECT_EQ(item.style, want.style) << std::hex << item.style << " wanted " << want.style;
            EXPECT_EQ(item.exStyle, 0u);
        }
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Icon 100 and the 17 frames are the files the script names, byte for byte.
TEST(ModuleResources, IconAndFramesCarryTheirFiles) {
    const platform::ResourceEntry* icon = Find(3, 100);
    ASSERT_NE(icon, nullptr);
    std::string iconFile = ReadFile(TARVO_SOURCE_DIR "/resources/tarvo.ico");
    ASSERT_GE(iconFile.size(), 6u);
    EXPECT_EQ(std::string(static_cast<const char*>(icon->data), icon->size), iconFile);

    const char* frames[] = {"STEGF1", "STEGF2", "STEGF3", "STEGF4", "STEGF5", "TRICF1", "TRICF2", "TRICF3", "TRICF4",
                            "TREXF1", "TREXF2", "TREXF3", "TREXF4", "PTERF1", "PTERF2", "P16F1",  "P16F2"};
    size_t binCount = 0;
    for (size_t i = 0; i < tarvoResources.count; ++i) {
        const platform::ResourceEntry& entry = tarvoResources.entries[i];
        if (entry.typeName && std::string(entry.typeName) == "BIN") ++binCount;
    }
    EXPECT_EQ(binCount, std::size(frames));
    for (const char* name : frames) {
        SCOPED_TRACE(name);
        const platform::ResourceEntry* found = nullptr;
        for (size_t i = 0; i < tarvoResources.count; ++i) {
            const platform::ResourceEntry& entry = tarvoResources.entries[i];
            if (entry.typeId == 0 && entry.typeName && std::string(entry.typeName) == "BIN" && entry.name &&
                std::string(entry.name) == name) {
                found = &entry;
            }
        }
        ASSERT_NE(found, nullptr);
        std::string file = ReadFile(std::string(TARVO_SOURCE_DIR "/resources/frames/") + name + ".bin");
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(std::string(static_cast<const char*>(found->data), found->size), file);
    }
}

// The credit line is ours to write, but it must fit its 104 x 20 control: at
// about 4 dialog units per character and 8 per line of an 8-point font, that is
// two lines of at most 26 characters.
TEST(ModuleResources, CreditLineFitsItsControl) {
    const platform::ResourceEntry* entry = Find(kDialog, 2003);
    ASSERT_NE(entry, nullptr);
    const auto& dialog = *static_cast<const platform::DialogTemplate*>(entry->data);
    const platform::DialogItemTemplate& credit = dialog.items[12];
    ASSERT_EQ(credit.id, 2009);
    ASSERT_NE(std::string(credit.text), "");
    std::istringstream lines(credit.text);
    std::string line;
    int lineCount = 0;
    while (std::getline(lines, line)) {
        ++lineCount;
        EXPECT_LE(line.size() * 4, static_cast<size_t>(credit.cx)) << line;
    }
    EXPECT_LE(lineCount * 8, credit.cy);
}

}  // namespace
