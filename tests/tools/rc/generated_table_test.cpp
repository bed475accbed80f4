// The C++ that tarvo-rc writes, as the build compiled it: fixtures/sample.rc
// became rcfixture::sampleResources. Checked against the files it names and
// against the same script compiled in process.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/module.h"
#include "rc.h"
#include "rc_test_support.h"
#include "win16/styles.h"

namespace rcfixture {
// Holds one table, compiled from C++ and linked into the test program, to two yardsticks. The
// first test compares its seven entries with values written out by hand, so it notices a mistake
// that the script compiler and the table writer would both make. The second compiles the same
// script at run time and compares field by field, so it notices a value lost or changed on the way
// into the table. Both pair entries by index, which makes the order of the table part of what is
// checked.
extern const platform::ResourceTable sampleResources;
}

namespace {

const std::string kFixtures = TARVO_SOURCE_DIR "/tests/tools/rc/fixtures/";

std::string Bytes(const platform::ResourceEntry& entry) {
    // An empty entry is answered before its data pointer is looked at, so this works whatever that
    // pointer holds when the size is 0.
    if (entry.size == 0) return {};
    return std::string(static_cast<const char*>(entry.data), entry.size);
}

TEST(GeneratedTable, EntriesCarryTheScriptsResourcesInOrder) {
    const platform::ResourceTable& table = rcfixture::sampleResources;
    // An assertion rather than an expectation: the lines below index up to e[6], and a shorter
    // table would be read past its end.
    ASSERT_EQ(table.count, 7u);
    const platform::ResourceEntry* e = table.entries;

    EXPECT_EQ(e[0].typeId, 3);  // ICON IDI_SAMPLE, the macro's number
    EXPECT_EQ(e[0].typeName, nullptr);
    EXPECT_EQ(e[0].nameId, 7);
    EXPECT_EQ(e[0].name, nullptr);
    EXPECT_EQ(Bytes(e[0]), rctest::ReadFile(kFixtures + "art/sample.ico"));

    EXPECT_EQ(e[1].typeId, 0);
    EXPECT_STREQ(e[1].typeName, "BIN");
    EXPECT_STREQ(e[1].name, "BLOB");  // names in upper case
    EXPECT_EQ(Bytes(e[1]), rctest::ReadFile(kFixtures + "art/blob.bin"));
    EXPECT_EQ(e[1].size, 260u);

    EXPECT_STREQ(e[2].typeName, "RAW");
    EXPECT_STREQ(e[2].name, "EMPTY");
    EXPECT_EQ(e[2].size, 0u);

    EXPECT_EQ(e[3].typeId, 6);
    EXPECT_EQ(e[3].nameId, 20);
    EXPECT_STREQ(static_cast<const char*>(e[3].data), "Tab\there, quote \"one\" and \"two\", back\\slash");
    EXPECT_EQ(e[4].nameId, 21);
    EXPECT_STREQ(static_cast<const char*>(e[4].data), "caf\xE9 ABC joined");
    // The size counts bytes without the terminator: 4 for the first word (\xE9 is one byte), a
    // space, 3, a space and 6 make 15.
    EXPECT_EQ(e[4].size, 15u);
    EXPECT_EQ(e[5].nameId, 65535);

    EXPECT_EQ(e[6].typeId, 5);
    EXPECT_EQ(e[6].nameId, 300);
    // The data of a dialog entry is one DialogTemplate structure, so its size has to agree before
    // the pointer is cast and read.
    ASSERT_EQ(e[6].size, sizeof(platform::DialogTemplate));
    const auto& dialog = *static_cast<const platform::DialogTemplate*>(e[6].data);
    EXPECT_EQ(dialog.style, WS_POPUP | WS_BORDER | WS_SYSMENU);
    EXPECT_EQ(dialog.x, 10);
    EXPECT_EQ(dialog.y, -20);
    EXPECT_STREQ(dialog.caption, "Sample dialog");
    EXPECT_EQ(dialog.fontName, nullptr);  // no FONT, no DS_SETFONT
    EXPECT_STREQ(dialog.className, "SampleClass");
    ASSERT_EQ(dialog.itemCount, 3);
    EXPECT_EQ(dialog.items[0].id, 400);
    EXPECT_STREQ(dialog.items[0].className, "cpArrow");
    EXPECT_EQ(dialog.items[0].style, WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x0004);
    EXPECT_EQ(dialog.items[0].exStyle, WS_EX_NOPARENTNOTIFY);
    EXPECT_EQ(dialog.items[1].id, 401);
    EXPECT_STREQ(dialog.items[1].className, "BUTTON");
    EXPECT_EQ(dialog.items[1].style, WS_CHILD | BS_DEFPUSHBUTTON);
    EXPECT_EQ(dialog.items[2].id, -1);
    // A resource referred to by number is held as text, "#" and the number; 7 is the id of the
    // icon in e[0].
    EXPECT_STREQ(dialog.items[2].text, "#7");
    EXPECT_EQ(dialog.items[2].cx, 0);
}

// Whatever the compiler holds for a script is exactly what lands in the table.
TEST(GeneratedTable, MatchesTheSameScriptCompiledInProcess) {
    rc::CompiledScript script;
    std::string error;
    ASSERT_TRUE(rc::CompileScriptFile(kFixtures + "sample.rc", {}, script, error)) << error;
    const platform::ResourceTable& table = rcfixture::sampleResources;
    // Both lists are indexed together below, so equal counts must be settled first.
    ASSERT_EQ(table.count, script.resources.size());
    for (size_t i = 0; i < table.count; ++i) {
        const rc::Resource& want = script.resources[i];
        const platform::ResourceEntry& entry = table.entries[i];
        SCOPED_TRACE(want.DescribeType() + " " + want.name.Describe());
        EXPECT_EQ(entry.typeId, want.typeId);
        // A numbered type has a null typeName in the table but an empty one in the compiled
        // script; null is turned into an empty string so that the two compare equal.
        EXPECT_EQ(entry.typeName ? std::string(entry.typeName) : std::string(), want.typeName);
        // The name pointer tells the two kinds of name apart: it is set exactly when the name is
        // text, and nameId is compared only when it is not.
        EXPECT_EQ(entry.name != nullptr, want.name.isText);
        if (want.name.isText) {
            EXPECT_STREQ(entry.name, want.name.text.c_str());
        } else {
            EXPECT_EQ(entry.nameId, want.name.id);
        }
        switch (want.kind) {
        case rc::ResourceKind::Bytes: EXPECT_EQ(Bytes(entry), std::string(want.bytes.begin(), want.bytes.end())); break;
        case rc::ResourceKind::String:
            EXPECT_EQ(Bytes(entry), want.text);
            // Reads the byte just past the counted size. Strings keep a terminator there that size
            // leaves out, and callers that use the data as a C string rely on it.
            EXPECT_EQ(static_cast<const char*>(entry.data)[entry.size], '\0');
            break;
        case rc::ResourceKind::Dialog: {
            const auto& dialog = *static_cast<const platform::DialogTemplate*>(entry.data);
            EXPECT_EQ(dialog.style, want.dialog.style);
            // Stops the test on a different number of controls, since the loop indexes the table's
            // items by the script's count.
            ASSERT_EQ(dialog.itemCount, want.dialog.items.size());
            for (size_t k = 0; k < want.dialog.items.size(); ++k) {
                const rc::ControlItem& item = want.dialog.items[k];
                EXPECT_EQ(dialog.items[k].id, item.id);
                EXPECT_EQ(dialog.items[k].className, item.className);
                EXPECT_EQ(dialog.items[k].text, item.text);
                EXPECT_EQ(dialog.items[k].style, item.style);
                EXPECT_EQ(dialog.items[k].exStyle, item.exStyle);
                EXPECT_EQ(dialog.items[k].x, item.x);
                EXPECT_EQ(dialog.items[k].y, item.y);
                EXPECT_EQ(dialog.items[k].cx, item.cx);
                EXPECT_EQ(dialog.items[k].cy, item.cy);
            }
            break;
        }
        }
    }
}

}  // namespace
