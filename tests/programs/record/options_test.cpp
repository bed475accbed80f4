// tarvo-record's command line: defaults, every option, and the errors that
// must stop it before it records anything.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options.h"

namespace {

// Takes the list by value, so putting the program name in slot 0, where argv has it, leaves the
// caller's list as it was. No null follows the last entry, so the count passed on is what bounds
// the array.
bool Parse(std::vector<const char*> args, record::Options& options, std::string& error) {
    args.insert(args.begin(), "tarvo-record");
    return record::ParseOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(RecordOptions, DefaultsAreThoseOfTheHelpText) {
    record::Options options;
    std::string error;
    ASSERT_TRUE(Parse({}, options, error));
    EXPECT_EQ(options.out, "tarvo.gif");
    EXPECT_EQ(options.seconds, 30);
    // Tests that no scene count was given, which differs from a count of zero; the clock below is
    // held the same way.
    EXPECT_FALSE(options.scenes);
    EXPECT_EQ(options.width, 640);
    EXPECT_EQ(options.height, 480);
    EXPECT_EQ(options.mode, platform::ColorMode::Colors256);
    EXPECT_EQ(options.fps, 20);
    EXPECT_FALSE(options.clock);
    EXPECT_FALSE(options.virtualTime);
    EXPECT_TRUE(options.trace.empty());
    EXPECT_EQ(options.scale, 1) << "the display's scale for 480 lines";
    EXPECT_FALSE(options.keepStart);
}

TEST(RecordOptions, ScaleIsTheDisplaysUnlessGiven) {
    struct Case {
        const char* screen;
        const char* scale;  // nullptr: not given
        int expected;
    };
    // The fourth row gives 1 where the first shows the same screen defaulting to 2, so a scale
    // given on the command line must win over the display's, even when it is smaller.
    const Case cases[] = {{"1920x1080", nullptr, 2},
                          {"1024x768", nullptr, 1},
                          {"3840x2160", nullptr, 3},
                          {"1920x1080", "1", 1},
                          {"640x480", "4", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        record::Options options;
        std::string error;
        std::vector<const char*> args{"--screen", c.screen};
        // Without a scale the option is left out altogether, so the parser has to work out the
        // value from the screen size.
        if (c.scale) args.insert(args.end(), {"--scale", c.scale});
        ASSERT_TRUE(Parse(args, options, error)) << error;
        EXPECT_EQ(options.scale, c.expected);
    }
}

TEST(RecordOptions, EveryOptionIsRead) {
    record::Options options;
    std::string error;
    ASSERT_TRUE(Parse({"--out", "x.gif", "--scenes", "10", "--screen", "800x600", "--colors", "16", "--fps", "25",
                       "--clock", "1700000000", "--virtual", "--trace", "t.jsonl", "--keep-start"},
                      options, error))
        << error;
    EXPECT_EQ(options.out, "x.gif");
    // A missing value reads as 0 and fails the comparison, where dereferencing an empty optional
    // would be undefined.
    EXPECT_EQ(options.scenes.value_or(0), 10);
    EXPECT_EQ(options.width, 800);
    EXPECT_EQ(options.height, 600);
    EXPECT_EQ(options.mode, platform::ColorMode::Colors16);
    EXPECT_EQ(options.fps, 25);
    EXPECT_EQ(options.clock.value_or(0), 1700000000u);
    EXPECT_TRUE(options.virtualTime);
    EXPECT_EQ(options.trace, "t.jsonl");
    EXPECT_TRUE(options.keepStart);
    // Parses again into the options filled above, so the mode has to change from Colors16; the
    // other fields are not looked at after this.
    ASSERT_TRUE(Parse({"--colors", "true"}, options, error));
    EXPECT_EQ(options.mode, platform::ColorMode::TrueColor);
}

TEST(RecordOptions, BadCommandLinesNameTheOption) {
    struct Case {
        std::vector<const char*> args;
        const char* mentions;
    };
    // Some rows fail only in combination: 5 seconds and 2 scenes are each valid alone, and 64x64
    // at scale 8 leaves 64 / 8 = 8 pixels a side, under the minimum of 16. The larger clock value
    // exceeds 4294967295, the most 32 bits hold.
    const Case cases[] = {
        {{"--seconds"}, "--seconds needs a value"},
        {{"--seconds", "0"}, "--seconds"},
        {{"--seconds", "ten"}, "--seconds"},
        {{"--scenes", "-1"}, "--scenes"},
        {{"--seconds", "5", "--scenes", "2"}, "cannot be given together"},
        {{"--screen", "640"}, "--screen"},
        {{"--screen", "640x"}, "--screen"},
        {{"--screen", "8x8"}, "--screen"},
        {{"--colors", "8"}, "--colors"},
        {{"--fps", "0"}, "--fps"},
        {{"--scale", "0"}, "--scale"},
        {{"--scale", "17"}, "--scale"},
        {{"--screen", "64x64", "--scale", "8"}, "--scale 8 leaves a screen smaller than 16 x 16"},
        {{"--fps", "1000"}, "--fps"},
        {{"--clock", "-5"}, "--clock"},
        {{"--clock", "99999999999"}, "--clock"},
        {{"--out", ""}, "--out"},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"s"}, "unknown option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentions);
        // Fresh for every row, so a message left by an earlier row cannot satisfy the search
        // below.
        record::Options options;
        std::string error;
        EXPECT_FALSE(Parse(c.args, options, error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

}  // namespace
