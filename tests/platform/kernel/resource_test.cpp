// Resources: finding entries by name, number and type, loading and freeing them,
// and the string table.
#include <cstring>
#include <string>

#include "kernel_fixture.h"
#include "platform/module.h"
#include "platform/testing.h"
#include "win16/kernel.h"

namespace {

// Builds a small module in memory, with its own resource table, and checks lookup, loading,
// freeing and string reading against it. The fixture loads the module afresh for each test, and
// the tests reach the entries through its instance handle. A lookup gives an HRSRC, LoadResource
// turns that into a global handle, LockResource gives the bytes and FreeResource ends the handle,
// while counters in platform::testing tell how many are live. LoadString goes from an id straight
// to the text. The lookup cases name their entry by its index, so the order of the table matters.
const uint8_t iconBytes[] = {1, 2, 3, 4};
const uint8_t frameBytes[] = {0x42, 0x4D, 9, 8, 7};
const uint8_t bitmapBytes[] = {0xAA};
const uint8_t numberedBytes[] = {5, 6};
const platform::DialogTemplate dialog{0, 0, 0, 100, 50, "Lanterna", nullptr, 0, nullptr, nullptr, 0};
const char longText[] = "The value for Old Password is not correct.";

// A row gives type and resource as a number or a text, then the data and its size. STEGF1 stands
// twice, under BIN and as a bitmap, so a lookup that ignored the type would be caught. String
// sizes leave out the terminating null: "PWProtected" is 11.
const platform::ResourceEntry entries[] = {
    {3, nullptr, 100, nullptr, iconBytes, sizeof iconBytes},
    {0, "BIN", 0, "STEGF1", frameBytes, sizeof frameBytes},
    {0, "BIN", 7, nullptr, numberedBytes, sizeof numberedBytes},
    {2, nullptr, 0, "STEGF1", bitmapBytes, sizeof bitmapBytes},
    {5, nullptr, 2003, nullptr, &dialog, sizeof dialog},
    {6, nullptr, 1000, nullptr, "PWProtected", 11},
    {6, nullptr, 1006, nullptr, longText, sizeof longText - 1},
    {6, nullptr, 1010, nullptr, "", 0},
};
const platform::ResourceTable table{entries, sizeof entries / sizeof entries[0]};

class Resources : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        // Kept in a member, so the definition stays alive for as long as the test uses the
        // instance.
        m_definition = platform::ModuleDefinition{
            "LUMEN", "SCRNSAVE :Lanterna", "WINDOWS", 0x030A, "", "", 0, 0, nullptr, 0, &table};
        m_instance = platform::LoadModule(m_definition);
        ASSERT_NE(m_instance, 0);
    }

    platform::ModuleDefinition m_definition{};
    HINSTANCE m_instance{0};
};

}  // namespace

TEST_F(Resources, FindResourceMatchesNamesNumbersAndTypes) {
    struct Case {
        const char* label;
        LPCSTR name;
        LPCSTR type;
        int entry;  // index into entries, -1 for none
    };
    // Names and types match without regard to case, and "#" with decimal digits means a number.
    // 65543 is 65536 + 7: cut to 16 bits it would become 7 and wrongly find entry 2.
    const Case cases[] = {
        {"text name and type", "STEGF1", "BIN", 1},
        {"lower-case name and type", "stegf1", "bin", 1},
        {"same name, numbered type", "StegF1", RT_BITMAP(), 3},
        {"other frame", "STEGF2", "BIN", -1},
        {"number", MAKEINTRESOURCE(100), RT_ICON(), 0},
        {"number as text", "#100", RT_ICON(), 0},
        {"type as text number", "#100", "#3", 0},
        {"number under the wrong type", MAKEINTRESOURCE(100), "BIN", -1},
        {"numbered resource of a text type", "#7", "BIN", 2},
        {"numbered resource of a text type by id", MAKEINTRESOURCE(7), "bin", 2},
        {"number with trailing text", "#7x", "BIN", -1},
        {"bare hash", "#", "BIN", -1},
        {"number too big", "#65543", "BIN", -1},
        {"empty name", "", "BIN", -1},
        {"dialog", MAKEINTRESOURCE(2003), RT_DIALOG(), 4},
        {"string is not found as text", "PWProtected", RT_STRING(), -1},
        {"no type", "STEGF1", nullptr, -1},
        {"no name", nullptr, "BIN", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HRSRC found = FindResource(m_instance, c.name, c.type);
        const platform::ResourceEntry* entry = platform::FindResourceEntry(m_instance, c.name, c.type);
        if (c.entry < 0) {
            EXPECT_EQ(found, 0);
            EXPECT_EQ(entry, nullptr);
        } else {
            EXPECT_NE(found, 0);
            // Compares addresses, so the lookup must give the table's own entry and not a copy.
            EXPECT_EQ(entry, &entries[c.entry]);
            EXPECT_EQ(SizeofResource(m_instance, found), entries[c.entry].size);
        }
    }
    EXPECT_EQ(FindResource(0, "STEGF1", "BIN"), 0);
    // One more than the loaded handle, to stand for an instance that was never loaded.
    EXPECT_EQ(FindResource(m_instance + 1, "STEGF1", "BIN"), 0);
}

TEST_F(Resources, LoadedResourceHoldsItsBytesUntilFreed) {
    HRSRC found = FindResource(m_instance, "STEGF1", "BIN");
    HGLOBAL first = LoadResource(m_instance, found);
    // Loading the same resource twice gives two live handles, and each needs its own free: after
    // the first is freed, one is still counted.
    HGLOBAL second = LoadResource(m_instance, found);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    EXPECT_EQ(platform::testing::LiveResources(), 2);
    EXPECT_EQ(platform::testing::LiveGlobalBlocks(), 0) << "resources are counted apart from GlobalAlloc blocks";
    auto* bytes = static_cast<const uint8_t*>(LockResource(first));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, frameBytes, sizeof frameBytes), 0);
    EXPECT_EQ(GlobalSize(first), sizeof frameBytes);

    EXPECT_EQ(FreeResource(first), FALSE) << "FALSE means freed";
    EXPECT_EQ(FreeResource(first), TRUE) << "a second free fails";
    EXPECT_EQ(LockResource(first), nullptr);
    EXPECT_EQ(platform::testing::LiveResources(), 1);
    EXPECT_EQ(FreeResource(GlobalAlloc(GHND, 4)), TRUE) << "a plain block is not a resource";

    // No resource, a handle that no lookup gave, and a good handle without its instance: each
    // loads nothing.
    EXPECT_EQ(LoadResource(m_instance, 0), 0);
    EXPECT_EQ(LoadResource(m_instance, 999), 0);
    EXPECT_EQ(LoadResource(0, found), 0);

    // The second handle is still live here, so the reset has something to drop.
    platform::testing::ResetKernel();
    EXPECT_EQ(platform::testing::LiveResources(), 0);
}

TEST_F(Resources, FailNthLoadResourceFailsThatLoad) {
    HRSRC found = FindResource(m_instance, MAKEINTRESOURCE(100), RT_ICON());
    // The count starts at this call: a loads, b is the second and fails, c loads again. The
    // failure strikes once, which leaves two live resources.
    platform::testing::FailNthLoadResource(2);
    HGLOBAL a = LoadResource(m_instance, found);
    HGLOBAL b = LoadResource(m_instance, found);
    HGLOBAL c = LoadResource(m_instance, found);
    EXPECT_NE(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_NE(c, 0);
    EXPECT_EQ(platform::testing::LiveResources(), 2);
    FreeResource(a);
    FreeResource(c);
}

TEST_F(Resources, LoadStringCutsToTheCapacity) {
    struct Case {
        UINT id;
        int16_t capacity;
        const char* expected;
    };
    // The capacity includes the terminating null. The 11 letters of "PWProtected" fit into 12,
    // while 11 leaves room for ten and 1 for the null alone. Id 1010 is an empty string and 1001
    // does not exist; both give "" and length 0.
    const Case cases[] = {
        {1000, 22, "PWProtected"},
        {1000, 12, "PWProtected"},
        {1000, 11, "PWProtecte"},
        {1000, 2, "P"},
        {1000, 1, ""},
        {1006, 13, "The value fo"},
        {1010, 10, ""},
        {1001, 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " into " + std::to_string(c.capacity));
        char buffer[64];
        // Filled with a known character so that a write beyond the capacity shows. The buffer must
        // stay larger than the largest capacity, since buffer[c.capacity] is read below.
        std::memset(buffer, '#', sizeof buffer);
        int16_t length = LoadString(m_instance, c.id, buffer, c.capacity);
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_EQ(length, static_cast<int16_t>(std::strlen(c.expected)));
        EXPECT_EQ(buffer[c.capacity], '#') << "nothing written past the capacity";
    }
    char untouched[4] = {'x', 'x', 'x', 'x'};
    // With a capacity of zero or less there is no room even for the null, so the buffer must stay
    // as it was.
    EXPECT_EQ(LoadString(m_instance, 1000, untouched, 0), 0);
    EXPECT_EQ(LoadString(m_instance, 1000, untouched, -5), 0);
    EXPECT_EQ(untouched[0], 'x');
    EXPECT_EQ(LoadString(m_instance, 1000, nullptr, 10), 0);
}

TEST_F(Resources, ModuleWithoutResourcesFindsNothing) {
    platform::ModuleDefinition bare{"BARE", "", "WINDOWS", 0x030A, "", "", 0, 0, nullptr, 0, nullptr};
    HINSTANCE instance = platform::LoadModule(bare);
    EXPECT_EQ(FindResource(instance, "STEGF1", "BIN"), 0);
    // Starts with text in it, to show that a failed load still leaves an empty string behind.
    char buffer[8] = "junk";
    EXPECT_EQ(LoadString(instance, 1000, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}
