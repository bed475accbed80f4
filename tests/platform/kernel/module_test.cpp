// Modules, system modules, exports by name and ordinal, and procedure instances.
#include "platform/module.h"
#include "kernel_fixture.h"
#include "platform/testing.h"
#include "win16/kernel.h"

namespace {

// Each procedure returns a different number, so calling a pointer shows which one it leads to.
intptr_t First() { return 1; }
intptr_t Second() { return 2; }
intptr_t RegisterPen() { return 3; }

// Each entry holds a name, an ordinal and a procedure; the tests look up the same entry by either
// key.
const platform::ExportEntry exports[] = {
    {"SCREENSAVERPROC", 1, First},
    {"DLGGETPASSWORD", 2, Second},
};

// The 2 after the table is its entry count and must follow any change to exports. The tests keep
// the result in a named variable because ModuleOf returns the address of the very object that was
// loaded.
platform::ModuleDefinition Definition(const char* name = "LUMEN") {
    return platform::ModuleDefinition{name, "SCRNSAVE :Lanterna", "WINDOWS", 0x030A, "", "", 0, 0, exports, 2, nullptr};
}

}  // namespace

using Modules = KernelTest;

TEST_F(Modules, LoadedModuleIsFoundByNameAndExportsByNameOrOrdinal) {
    auto definition = Definition();
    HINSTANCE instance = platform::LoadModule(definition);
    ASSERT_NE(instance, 0);
    EXPECT_EQ(platform::ModuleOf(instance), &definition);
    // Lookup ignores letter case, folder and extension, so all four spellings lead to the one
    // instance.
    for (const char* name : {"LUMEN", "lumen", "LUMEN.EXE", "C:\\WINDOWS\\lumen.exe"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GetModuleHandle(name), instance);
    }
    EXPECT_EQ(GetModuleHandle("OTHER"), 0);

    EXPECT_EQ(GetProcAddress(instance, "DLGGETPASSWORD"), ToFarProc(Second));
    EXPECT_EQ(GetProcAddress(instance, "dlgGetPassword"), ToFarProc(Second));
    // An ordinal can come as text after a # or, as in the next line, as a number in place of the
    // name pointer.
    EXPECT_EQ(GetProcAddress(instance, "#1"), ToFarProc(First));
    EXPECT_EQ(GetProcAddress(instance, MAKEINTRESOURCE(2)), ToFarProc(Second));
    // The table ends at ordinal 2, so 3 finds nothing; a # without digits and a null name fail the
    // same way.
    EXPECT_EQ(GetProcAddress(instance, "#3"), nullptr);
    EXPECT_EQ(GetProcAddress(instance, "#"), nullptr);
    EXPECT_EQ(GetProcAddress(instance, "MISSING"), nullptr);
    EXPECT_EQ(GetProcAddress(instance, nullptr), nullptr);
    EXPECT_EQ(GetProcAddress(0, "DLGGETPASSWORD"), nullptr);

    // Once freed, the handle must be dead for every kind of lookup: by instance, by name and by
    // export.
    platform::FreeModule(instance);
    EXPECT_EQ(platform::ModuleOf(instance), nullptr);
    EXPECT_EQ(GetModuleHandle("LUMEN"), 0);
    EXPECT_EQ(GetProcAddress(instance, "DLGGETPASSWORD"), nullptr);
}

TEST_F(Modules, TwoInstancesOfOneModule) {
    auto definition = Definition();
    HINSTANCE first = platform::LoadModule(definition);
    HINSTANCE second = platform::LoadModule(definition);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    EXPECT_NE(first, second);
    // While both instances live, the name leads to the one loaded first; freeing that one makes
    // the name lead to the second.
    EXPECT_EQ(GetModuleHandle("LUMEN"), first);
    platform::FreeModule(first);
    EXPECT_EQ(GetModuleHandle("LUMEN"), second) << "the module stays while an instance lives";
    EXPECT_EQ(platform::ModuleOf(second), &definition);
}

TEST_F(Modules, SystemModuleStandsInForAnExtension) {
    const platform::ExportEntry penExports[] = {{"RegisterPenApp", 1, RegisterPen}};
    HMODULE pen = platform::RegisterSystemModule("PENWIN", penExports, 1);
    ASSERT_NE(pen, 0);
    EXPECT_EQ(GetModuleHandle("penwin"), pen);
    EXPECT_EQ(GetProcAddress(pen, "RegisterPenApp"), ToFarProc(RegisterPen));
    EXPECT_EQ(platform::ModuleOf(pen), nullptr) << "a system module has no definition";
    EXPECT_EQ(platform::RegisterSystemModule("PENWIN", penExports, 1), 0) << "a name is taken once";
    EXPECT_EQ(platform::RegisterSystemModule(nullptr, penExports, 1), 0);
    // The name is reduced to its base and compared without case, so penwin.dll collides with the
    // PENWIN registered above.
    EXPECT_EQ(platform::RegisterSystemModule("penwin.dll", penExports, 1), 0) << "the extension is no part of the name";

    platform::FreeModule(pen);
    EXPECT_EQ(GetModuleHandle("PENWIN"), pen) << "FreeModule is for loaded modules only";
    // Unregistering is what ends a system module: afterwards neither its name nor its old handle
    // finds anything.
    platform::UnregisterSystemModule(pen);
    EXPECT_EQ(GetModuleHandle("PENWIN"), 0);
    EXPECT_EQ(GetProcAddress(pen, "RegisterPenApp"), nullptr);
}

// A null name and an empty one are tried separately, and both must give the null handle 0.
TEST_F(Modules, ModuleWithoutNameIsRefused) {
    auto definition = Definition(nullptr);
    EXPECT_EQ(platform::LoadModule(definition), 0);
    auto empty = Definition("");
    EXPECT_EQ(platform::LoadModule(empty), 0);
}

TEST_F(Modules, ShutdownUnloadsEveryModule) {
    auto definition = Definition();
    HINSTANCE instance = platform::LoadModule(definition);
    // The count of 1 registers just the first entry of the shared table, which is enough here as
    // only the module's name is looked up.
    platform::RegisterSystemModule("PENWIN", exports, 1);
    // The fixture resets again in TearDown, so a reset must also work on a kernel that is already
    // empty.
    platform::testing::ResetKernel();
    EXPECT_EQ(platform::ModuleOf(instance), nullptr);
    EXPECT_EQ(GetModuleHandle("LUMEN"), 0);
    EXPECT_EQ(GetModuleHandle("PENWIN"), 0);
}

using ProcInstances = KernelTest;

// MakeProcInstance returns the procedure's own address, so a and b are equal and cannot be told
// apart when freed. Live instances are therefore counted per procedure: First has two and Second
// one, 3 in all, and freeing a and c leaves one for First.
TEST_F(ProcInstances, InstancesAreTheProcedureAndAreCounted) {
    FARPROC a = MakeProcInstance(ToFarProc(First), 1);
    FARPROC b = MakeProcInstance(ToFarProc(First), 1);
    FARPROC c = MakeProcInstance(ToFarProc(Second), 1);
    EXPECT_EQ(a, ToFarProc(First));
    EXPECT_EQ(b, ToFarProc(First));
    EXPECT_EQ(c(), 2);
    EXPECT_EQ(platform::testing::LiveProcInstances(), 3);
    FreeProcInstance(a);
    FreeProcInstance(c);
    EXPECT_EQ(platform::testing::LiveProcInstances(), 1);
    // Second has no live instance left and RegisterPen never had one, so neither call may take
    // away the one still held for First.
    FreeProcInstance(c);
    FreeProcInstance(ToFarProc(RegisterPen));
    EXPECT_EQ(platform::testing::LiveProcInstances(), 1) << "freeing what has no live instance changes nothing";
    FreeProcInstance(b);
    EXPECT_EQ(platform::testing::LiveProcInstances(), 0);

    // A null procedure yields null and must not be counted.
    EXPECT_EQ(MakeProcInstance(nullptr, 1), nullptr);
    EXPECT_EQ(platform::testing::LiveProcInstances(), 0);
}

TEST_F(ProcInstances, FailNthMakeProcInstanceGivesNull) {
    // The failure is set for the second call from here: a succeeds, b is null, and the failed call
    // adds nothing to the count.
    platform::testing::FailNthMakeProcInstance(2);
    FARPROC a = MakeProcInstance(ToFarProc(First), 1);
    FARPROC b = MakeProcInstance(ToFarProc(First), 1);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(platform::testing::LiveProcInstances(), 1);
    // The instance in a was never freed, so the count reaches 0 only because the reset drops live
    // instances too.
    platform::testing::ResetKernel();
    EXPECT_EQ(platform::testing::LiveProcInstances(), 0);
}
