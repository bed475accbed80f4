// The screen saver's command line: every form Windows writes, and what is not
// one of them.
#include <gtest/gtest.h>

#include "saver_arguments.h"

namespace {

using tarvo::windows::ModuleCommandLine;
using tarvo::windows::ReadSaverArguments;
using tarvo::windows::SaverRun;

// Feeds argument lists, without the program's name, to ReadSaverArguments and checks the run and
// window number that come out, then the command line ModuleCommandLine derives from the same
// request. Each Case is one row of the table at the end and becomes one test. The rows show that
// the slash or dash may be left out, that case does not matter and that an unknown switch falls
// back to configuring, while a preview without a usable window is an error.
struct Case {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    std::vector<std::string> arguments;
    SaverRun run;
    // Decimal, or hexadecimal after 0x: "-c:0x1F" gives 16 + 15 = 31. It is 0 where no window was
    // given or the value could not be used.
    uint64_t window;
    const char* moduleCommandLine;
};

class SaverArguments : public ::testing::TestWithParam<Case> {};

TEST_P(SaverArguments, ReadAsWindowsMeansThem) {
    const Case& c = GetParam();
    const auto request = ReadSaverArguments(c.arguments);
    EXPECT_EQ(request.run, c.run);
    EXPECT_EQ(request.window, c.window);
    // A refused request must explain itself, in wording left open here. Its command line is not
    // compared, so the empty string in the Error rows expects nothing.
    if (c.run == SaverRun::Error)
        EXPECT_FALSE(request.error.empty());
    else
        EXPECT_STREQ(ModuleCommandLine(request), c.moduleCommandLine);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Forms, SaverArguments, ::testing::Values(
    Case{"None",             {},                    SaverRun::Configure, 0,      ""},
    Case{"Saver",            {"/s"},                SaverRun::Saver,     0,      "/s"},
    Case{"SaverUpper",       {"/S"},                SaverRun::Saver,     0,      "/s"},
    Case{"SaverDash",        {"-s"},                SaverRun::Saver,     0,      "/s"},
    Case{"SaverWithMore",    {"/s", "extra"},       SaverRun::Saver,     0,      "/s"},
    Case{"Configure",        {"/c"},                SaverRun::Configure, 0,      ""},
    Case{"ConfigureOwner",   {"/c:1234"},           SaverRun::Configure, 1234,   "/c"},
    Case{"ConfigureUpper",   {"/C:5678"},           SaverRun::Configure, 5678,   "/c"},
    Case{"ConfigureSpaced",  {"/c", "42"},          SaverRun::Configure, 42,     "/c"},
    Case{"ConfigureHex",     {"-c:0x1F"},           SaverRun::Configure, 31,     "/c"},
    Case{"ConfigureBadOwner",{"/c:window"},         SaverRun::Configure, 0,      ""},
    Case{"Preview",          {"/p", "1234"},        SaverRun::Preview,   1234,   "/s"},
    Case{"PreviewUpper",     {"/P", "65608"},       SaverRun::Preview,   65608,  "/s"},
    Case{"PreviewColon",     {"/p:99"},             SaverRun::Preview,   99,     "/s"},
    Case{"PreviewNoWindow",  {"/p"},                SaverRun::Error,     0,      ""},
    Case{"PreviewNotNumber", {"/p", "12ab"},        SaverRun::Error,     0,      ""},
    Case{"PreviewZero",      {"/p", "0"},           SaverRun::Error,     0,      ""},
    Case{"PreviewNegative",  {"/p", "-5"},          SaverRun::Error,     0,      ""},
    Case{"UnknownSwitch",    {"/x"},                SaverRun::Configure, 0,      ""},
    Case{"SwitchGlued",      {"/scr"},              SaverRun::Configure, 0,      ""},
    Case{"NoSlash",          {"s"},                 SaverRun::Saver,     0,      "/s"},
    Case{"NoSlashConfigure", {"C:7"},               SaverRun::Configure, 7,      "/c"},
    Case{"Empty",            {""},                  SaverRun::Configure, 0,      ""},
    Case{"SlashAlone",       {"/"},                 SaverRun::Configure, 0,      ""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
