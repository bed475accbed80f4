// Module definition files: the real host/tarvo.def, the module definition the
// build compiles from fixtures/sample.def, and the errors of bad files.
#include <gtest/gtest.h>

#include <string>

#include "module/module_identity.h"
#include "platform/module.h"
#include "rc.h"
#include "rc_test_support.h"
#include "sample_exports.h"

namespace rcfixture {
// A const object in a namespace is private to its file unless declared extern, so the keyword is
// what ties these names to the objects built from the sample definition.
extern const platform::ResourceTable sampleResources;
extern const platform::ModuleDefinition sampleModule;
}  // namespace rcfixture

namespace {

// Returns the definition even when parsing failed, because ASSERT cannot be used in a function
// with a result; the failure is recorded and the caller's checks go on. The name t.def is used
// only in messages, no file is opened.
rc::ModuleDefinitionFile ParseOk(const std::string& text) {
    rc::ModuleDefinitionFile def;
    std::string error;
    EXPECT_TRUE(rc::ParseModuleDefinitionText(text, "t.def", def, error)) << error;
    return def;
}

TEST(ModuleDefinition, TarvoDefGivesTheModulesIdentityAndSevenExports) {
    rc::ModuleDefinitionFile def;
    std::string error;
    ASSERT_TRUE(rc::ParseModuleDefinitionFile(TARVO_SOURCE_DIR "/host/tarvo.def", def, error)) << error;
    EXPECT_EQ(def.name, "TARVO");
    EXPECT_EQ(def.description, "SCRNSAVE :Tarvolin");
    EXPECT_EQ(def.exeType, "WINDOWS");
    // The high byte is the major version and the low byte the minor one, so 0x030A is 3.10.
    EXPECT_EQ(def.expectedVersion, 0x030A);
    EXPECT_TRUE(def.protectedMode);
    // The spaces around the text let MULTIPLE be found as a whole word in any position, first and
    // last included.
    EXPECT_NE((" " + def.data + " ").find(" MULTIPLE "), std::string::npos) << def.data;
    EXPECT_EQ(def.heapSize, 4000);
    EXPECT_EQ(def.stackSize, 5000);
    const char* names[] = {
        "SCREENSAVERPROC",    "SCREENSAVERCONFIGUREDIALOG",   "ARROWCONTROLPROC", "DLGCHANGEPASSWORD", "DLGGETPASSWORD",
        "DLGINVALIDPASSWORD", "HELPMESSAGEFILTERHOOKFUNCTION"};
    // Stops the test on a wrong count, since the loop below indexes exports by the positions of
    // names.
    ASSERT_EQ(def.exports.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(def.exports[i].name, names[i]);
        EXPECT_EQ(def.exports[i].internalName, names[i]);
        // Ordinals start at 1 and follow the order of the list, so SCREENSAVERPROC is 1 and the
        // last name is 7.
        EXPECT_EQ(def.exports[i].ordinal, i + 1);
    }
}

// The build compiles host/tarvo.def into tarvoModule; the linked definition says
// what the file says and carries the module's resource table.
TEST(ModuleDefinition, LinkedTarvoModuleIsTheCompiledDefFile) {
    rc::ModuleDefinitionFile def;
    std::string error;
    ASSERT_TRUE(rc::ParseModuleDefinitionFile(TARVO_SOURCE_DIR "/host/tarvo.def", def, error)) << error;
    const platform::ModuleDefinition& module = tarvoModule;
    // The linked side holds C strings and the parsed side std::string, so these compare the text
    // and not pointers.
    EXPECT_EQ(module.name, def.name);
    EXPECT_EQ(module.description, def.description);
    EXPECT_EQ(module.exeType, def.exeType);
    EXPECT_EQ(module.expectedVersion, def.expectedVersion);
    EXPECT_EQ(module.code, def.code);
    EXPECT_EQ(module.data, def.data);
    EXPECT_EQ(module.heapSize, def.heapSize);
    EXPECT_EQ(module.stackSize, def.stackSize);
    // Compares addresses: the module must point at the very table that is linked in, not at an
    // equal copy.
    EXPECT_EQ(module.resources, &tarvoResources);
    ASSERT_EQ(module.exportCount, def.exports.size());
    for (size_t i = 0; i < def.exports.size(); ++i) {
        SCOPED_TRACE(def.exports[i].name);
        EXPECT_EQ(module.exports[i].name, def.exports[i].name);
        EXPECT_EQ(module.exports[i].ordinal, def.exports[i].ordinal);
        // The parsed file knows only names, so there is no pointer to compare with; this checks
        // that one was filled in.
        EXPECT_NE(module.exports[i].proc, nullptr);
    }
}

TEST(ModuleDefinition, ExpectedVersionReadsTheMinorPartAsHundredths) {
    const struct {
        const char* spelling;
        uint16_t version;
    } cases[] = {{"3.1", 0x030A}, {"3.10", 0x030A}, {"3.0", 0x0300}, {"3", 0x0300}, {"3.95", 0x035F}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spelling);
        rc::ModuleDefinitionFile def = ParseOk(std::string("NAME M\nEXETYPE WINDOWS ") + c.spelling + "\n");
        EXPECT_EQ(def.expectedVersion, c.version);
    }
}

// Checks the generated tables by their known contents, without parsing the sample again, so an
// error shared by parser and compiler still shows.
TEST(ModuleDefinition, CompiledSampleCarriesItsFieldsExportsAndResources) {
    const platform::ModuleDefinition& module = rcfixture::sampleModule;
    EXPECT_STREQ(module.name, "SAMPLE");
    EXPECT_STREQ(module.description, "A 'quoted' sample");
    EXPECT_STREQ(module.exeType, "WINDOWS");
    EXPECT_EQ(module.expectedVersion, 0x0300);
    EXPECT_STREQ(module.code, "PRELOAD MOVEABLE DISCARDABLE");
    EXPECT_STREQ(module.data, "PRELOAD MOVEABLE SINGLE");
    EXPECT_EQ(module.heapSize, 0x400);
    EXPECT_EQ(module.stackSize, 8192);
    EXPECT_EQ(module.resources, &rcfixture::sampleResources);
    ASSERT_EQ(module.exportCount, 3);

    // Entries keep the file's order; each pointer calls the procedure it names.
    EXPECT_STREQ(module.exports[0].name, "SAMPLEWNDPROC");
    // The ordinals run 2, 1, 3, which shows that entries are not sorted by ordinal.
    EXPECT_EQ(module.exports[0].ordinal, 2);
    // The pointer is stored without its real signature and must be turned back into the right type
    // before the call. The three procedures answer 1010, 2010 and 3006 to these arguments, so
    // swapped pointers would be noticed.
    EXPECT_EQ(FromFarProc<WNDPROC>(module.exports[0].proc)(1, 2, 3, 4), 1010);
    EXPECT_STREQ(module.exports[1].name, "SAMPLEDLGPROC");
    EXPECT_EQ(module.exports[1].ordinal, 1);
    EXPECT_EQ(FromFarProc<DLGPROC>(module.exports[1].proc)(1, 2, 3, 4), 2010);
    EXPECT_STREQ(module.exports[2].name, "SAMPLEHOOK");
    EXPECT_EQ(module.exports[2].ordinal, 3);
    EXPECT_EQ(FromFarProc<HOOKPROC>(module.exports[2].proc)(1, 2, 3), 3006);
}

TEST(ModuleDefinition, BadFilesStopWithLineAndReason) {
    // The whole message is compared, so its wording is part of what is tested. Lines count from 1;
    // a missing NAME belongs to no line and has no number. The pair A and a shows that export
    // names clash regardless of case, and 65535 is the largest size that 16 bits hold.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"NAME M\nFROB\n", "t.def:2: unknown keyword 'FROB'"},
        {"NAME M\nIMPORTS X\n", "t.def:2: IMPORTS is not supported"},
        {"NAME M\nNAME N\n", "t.def:2: NAME given twice"},
        {"DESCRIPTION 'x'\n", "t.def: NAME is missing"},
        {"NAME\n", "t.def:1: NAME needs a module name"},
        {"NAME M\nDESCRIPTION 'open\n", "t.def:2: unterminated string"},
        {"NAME M\nDESCRIPTION plain\n", "t.def:2: DESCRIPTION expects a quoted text"},
        {"NAME M\nEXETYPE OS2\n", "t.def:2: EXETYPE must be WINDOWS"},
        {"NAME M\nEXETYPE WINDOWS 3.x\n", "t.def:2: bad Windows version '3.x'"},
        {"NAME M\nCODE MOVEABLE SPARKLY\n", "t.def:2: unknown attribute 'SPARKLY' in CODE"},
        {"NAME M\nDATA MULTIPLE\nHEAPSIZE 70000\n", "t.def:3: HEAPSIZE 70000 is larger than 65535"},
        {"NAME M\nSTACKSIZE 12k\n", "t.def:2: bad number '12k' for STACKSIZE"},
        {"NAME M\nHEAPSIZE\n", "t.def:2: HEAPSIZE needs a size"},
        {"NAME M\nEXPORTS\n  A @1\n  B @1\n", "t.def:4: duplicate ordinal @1"},
        {"NAME M\nEXPORTS\n  A @1\n  a @2\n", "t.def:4: duplicate export a"},
        {"NAME M\nEXPORTS\n  A @0\n", "t.def:3: ordinal 0 is not allowed"},
        {"NAME M\nEXPORTS\n  NOT-C @1\n", "t.def:3: exported name 'NOT-C' is not a C++ name"},
        {"NAME M\nEXPORTS\n  A=B::@1\n", "t.def:3: internal name 'B::' is not a C++ name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new definition for each text keeps names and ordinals of one case from counting as
        // duplicates in the next.
        rc::ModuleDefinitionFile def;
        std::string error;
        EXPECT_FALSE(rc::ParseModuleDefinitionText(c.text, "t.def", def, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
