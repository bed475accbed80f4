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
#include "support/module_dialogs.h"
#include "win16/styles.h"

namespace {

// Compares the resource table linked into the module with expected strings, dialogs and files.
// Numbered entries are looked up by type and id, while frames are found by their text type and
// name. Most tests pair a count with a lookup of every expected entry, so that neither a missing
// nor an extra resource goes unnoticed. The files are read again from the source tree at run time
// and compared with the linked bytes.
constexpr uint16_t kString = 6;
constexpr uint16_t kDialog = 5;

// Walks the whole table instead of stopping at the first match, so that a second entry with the
// same type and id is reported as a failure. Returns null when there is none; callers assert on
// that before they read the entry.
const platform::ResourceEntry* Find(uint16_t type, uint16_t id) {
    const platform::ResourceEntry* found = nullptr;
    for (size_t i = 0; i < tarvoResources.count; ++i) {
        const platform::ResourceEntry& entry = tarvoResources.entries[i];
        // Entries with a text type or a text name are passed over, so whatever their number fields
        // hold cannot be taken for a match.
        if (entry.typeId == type && entry.typeName == nullptr && entry.name == nullptr && entry.nameId == id) {
            EXPECT_EQ(found, nullptr) << "resource " << id << " of type " << type << " appears twice";
            found = &entry;
        }
    }
    return found;
}

size_t CountOfType(uint16_t type) {
    size_t count = 0;
    // The comparison adds 1 for a match and 0 otherwise.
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
    // With this count, and each row below found once, the table can hold no string beyond those
    // listed.
    EXPECT_EQ(CountOfType(kString), std::size(kStrings));
    for (const StringRow& row : kStrings) {
        SCOPED_TRACE(row.id);
        const platform::ResourceEntry* entry = Find(kString, row.id);
        ASSERT_NE(entry, nullptr);
        const char* text = static_cast<const char*>(entry->data);
        EXPECT_STREQ(text, row.text);
        // The size leaves out the terminator that the comparison above relies on.
        EXPECT_EQ(entry->size, std::strlen(row.text));
    }
    // A fixed number beside the text: 32 characters, two line breaks and 79 more make 113. It
    // catches a slip made alike in the script and in the expected text, which is joined from two
    // literals.
    EXPECT_EQ(std::strlen(static_cast<const char*>(Find(kString, 1008)->data)), 113u);
}

using tarvo_test::DialogControl;
using tarvo_test::ModuleDialog;
using tarvo_test::moduleDialogs;

TEST(ModuleResources, DialogsMatchTheirTemplatesControlByControl) {
    EXPECT_EQ(CountOfType(kDialog), std::size(moduleDialogs));
    for (const ModuleDialog& row : moduleDialogs) {
        SCOPED_TRACE("dialog " + std::to_string(row.id));
        const platform::ResourceEntry* entry = Find(kDialog, row.id);
        ASSERT_NE(entry, nullptr);
        // Checked before the cast, since the data is read as a whole DialogTemplate.
        ASSERT_EQ(entry->size, sizeof(platform::DialogTemplate));
        const auto& dialog = *static_cast<const platform::DialogTemplate*>(entry->data);
        EXPECT_EQ(dialog.style, row.style) << std::hex << dialog.style;
        EXPECT_EQ(dialog.x, row.x);
        EXPECT_EQ(dialog.y, row.y);
        EXPECT_EQ(dialog.cx, row.cx);
        EXPECT_EQ(dialog.cy, row.cy);
        EXPECT_STREQ(dialog.caption, row.caption);
        // EXPECT_STREQ takes two null pointers as equal and a null and an empty text as different,
        // so a row can also state that a text is absent.
        EXPECT_STREQ(dialog.fontName, row.font);
        EXPECT_EQ(dialog.pointSize, 8);
        EXPECT_EQ(dialog.className, nullptr);
        ASSERT_EQ(dialog.itemCount, row.controls.size());
        for (size_t i = 0; i < row.controls.size(); ++i) {
            const DialogControl& want = row.controls[i];
            const platform::DialogItemTemplate& item = dialog.items[i];
            // Counts controls from 1 in the trace, while the index itself starts at 0.
            SCOPED_TRACE("control " + std::to_string(i + 1) + ", id " + std::to_string(want.id));
            EXPECT_EQ(item.id, want.id);
            EXPECT_STREQ(item.className, want.className);
            // A row without a text leaves that control's text unchecked.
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

// A file that cannot be opened gives an empty string, not an error, so callers check the size
// before they compare.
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
    // Rules out a missing file, which would read as empty and could then match an empty resource.
    ASSERT_GE(iconFile.size(), 6u);
    EXPECT_EQ(std::string(static_cast<const char*>(icon->data), icon->size), iconFile);

    const char* frames[] = {"STEGF1", "STEGF2", "STEGF3", "STEGF4", "STEGF5", "TRICF1", "TRICF2", "TRICF3", "TRICF4",
                            "TREXF1", "TREXF2", "TREXF3", "TREXF4", "PTERF1", "PTERF2", "P16F1",  "P16F2"};
    size_t binCount = 0;
    for (size_t i = 0; i < tarvoResources.count; ++i) {
        const platform::ResourceEntry& entry = tarvoResources.entries[i];
        if (entry.typeName && std::string(entry.typeName) == "BIN") ++binCount;
    }
    // The 17 names differ, so 17 BIN entries with every name found below means exactly these
    // frames and no duplicate.
    EXPECT_EQ(binCount, std::size(frames));
    for (const char* name : frames) {
        SCOPED_TRACE(name);
        const platform::ResourceEntry* found = nullptr;
        for (size_t i = 0; i < tarvoResources.count; ++i) {
            const platform::ResourceEntry& entry = tarvoResources.entries[i];
            // The pointers are tested before they become strings, because a std::string must not
            // be built from null.
            if (entry.typeId == 0 && entry.typeName && std::string(entry.typeName) == "BIN" && entry.name &&
                std::string(entry.name) == name) {
                found = &entry;
            }
        }
        ASSERT_NE(found, nullptr);
        // The frame's name is also its file name, upper case included.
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
    // Confirms that index 12, the thirteenth control, is still the credit line; inserting a
    // control before it moves the index.
    ASSERT_EQ(credit.id, 2009);
    ASSERT_NE(std::string(credit.text), "");
    std::istringstream lines(credit.text);
    std::string line;
    int lineCount = 0;
    while (std::getline(lines, line)) {
        ++lineCount;
        // 26 characters need 104 units and just fit; 27 would need 108.
        EXPECT_LE(line.size() * 4, static_cast<size_t>(credit.cx)) << line;
    }
    // Two lines take 16 of the 20 units, a third would take 24. A line break at the very end adds
    // no line, as getline yields nothing after it.
    EXPECT_LE(lineCount * 8, credit.cy);
}

}  // namespace
