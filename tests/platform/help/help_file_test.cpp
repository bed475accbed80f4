// Reading help files: topics, paragraphs and list items, and the files that
// are refused whole (with the line that broke a rule).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help_file.h"

namespace {

using platform::help::FindTopic;
using platform::help::HelpFile;
using platform::help::ParseHelpFile;

TEST(HelpFileTest, TopicsHoldParagraphsAndListItemsInOrder) {
    // Mixes both kinds of line end and puts blanks around the title and the joined line, all of
    // which the parser must drop.
    const std::string text =
        "# a comment\r\n"
        ".title  Sample Help  \r\n"
        "\n"
        ".topic 9000 Passwords\n"
        "First line\n"
        "  joins the first.  \n"
        "\n"
        "\n"
        "- one item\n"
        "continues.\n"
        "- two\n"
        "\n"
        "Last.\n"
        "\n"
        ".topic 4294967295 Highest\n"
        "Only this.\n";
    HelpFile file;
    std::string error;
    ASSERT_TRUE(ParseHelpFile(text, file, error)) << error;
    EXPECT_EQ(file.title, "Sample Help");
    ASSERT_EQ(file.topics.size(), 2u);
    EXPECT_EQ(file.topics[0].context, 9000u);
    EXPECT_EQ(file.topics[0].title, "Passwords");
    // Lines that follow each other join with one blank, and a list item takes in the line after
    // it. The two empty lines after the first paragraph become one empty entry, neighbouring items
    // have none between them, and the empty line before the next topic leaves nothing at the end.
    EXPECT_EQ(file.topics[0].lines, (std::vector<std::string>{"First line joins the first.", "",
                                                              "- one item continues.", "- two", "", "Last."}));
    // The highest number 32 bits hold; one more is refused in the table of broken files below.
    EXPECT_EQ(file.topics[1].context, 4294967295u);
    EXPECT_EQ(file.topics[1].lines, (std::vector<std::string>{"Only this."}));
    // The result points into the file's own topics, so it is good only while that HelpFile stands
    // unchanged.
    EXPECT_EQ(FindTopic(file, 9000), &file.topics[0]);
    EXPECT_EQ(FindTopic(file, 9001), nullptr);
}

TEST(HelpFileTest, ARepeatedContextShowsTheFirstTopic) {
    HelpFile file;
    std::string error;
    // A repeated number is no error: both topics are read, and the lookup stops at the first.
    ASSERT_TRUE(ParseHelpFile(".title T\n.topic 7 First\na\n.topic 7 Second\nb\n", file, error)) << error;
    ASSERT_NE(FindTopic(file, 7), nullptr);
    EXPECT_EQ(FindTopic(file, 7)->title, "First");
}

TEST(HelpFileTest, BrokenFilesAreRefusedWithTheLine) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // A missing .title or .topic is known only at the end of the text, so those two errors name no
    // line. The text with a NUL byte gives its length, 9 + 11 + 4 = 24, because a string made from
    // the bare literal would stop at that byte. The long line has 1001 characters, one past the
    // limit.
    const std::vector<Case> cases{
        {"empty", "", "no .title"},
        {"no topic", ".title T\n", "no .topic"},
        {"text first", ".title T\nhello\n", "line 2: text before the first .topic"},
        {"title twice", ".title T\n.title U\n", "line 2: .title must come once, before the first .topic"},
        {"title late", ".topic 1 A\n.title T\n", "line 2: .title must come once, before the first .topic"},
        {"no number", ".title T\n.topic A title\n", "line 2: .topic needs a context number from 0 to 4294967295"},
        {"too big", ".title T\n.topic 4294967296 A\n", "line 2: .topic needs a context number from 0 to 4294967295"},
        {"sign", ".title T\n.topic -1 A\n", "line 2: .topic needs a context number from 0 to 4294967295"},
        {"glued", ".title T\n.topic 12ab A\n", "line 2: .topic needs a context number from 0 to 4294967295"},
        // clang-format off
        {"no title", ".title T\n.topic 12  \n", "line 2: .topic needs a title after its number"},
        {"unknown", ".title T\n.topic 1 A\n.bold x\n", "line 3: unknown directive (a text line may not start with \".\")"},
        {"control", ".title T\n.topic 1 A\nbell\x07\n", "line 3: a control character"},
        {"nul", std::string(".title T\n.topic 1 A\nx\0y\n", 24), "line 3: a NUL byte"},
        {"long line", ".title T\n.topic 1 A\n" + std::string(1001, 'x') + "\n", "line 3: a line longer than 1000 characters"},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HelpFile file;
        // A mark to show that a refused text leaves the caller's file as it was, even when the
        // title was read before the bad line.
        file.title = "untouched";
        std::string error;
        EXPECT_FALSE(ParseHelpFile(c.text, file, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(file.title, "untouched");
    }
}

TEST(HelpFileTest, TopicCountAndParagraphLengthAreBounded) {
    std::string many = ".title T\n";
    for (int i = 0; i <= 1000; ++i) many += ".topic " + std::to_string(i) + " A\n";
    HelpFile file;
    std::string error;
    EXPECT_FALSE(ParseHelpFile(many, file, error));
    EXPECT_EQ(error, "line 1002: more than 1000 topics");

    std::string longParagraph = ".title T\n.topic 1 A\n";
    // One below the limit for a single line, so only the length of the joined paragraph can be at
    // fault.
    const std::string longLine(999, 'x');
    for (int i = 0; i < 9; ++i) {
        longParagraph += longLine;
        longParagraph += '\n';
    }
    EXPECT_FALSE(ParseHelpFile(longParagraph, file, error));
    EXPECT_EQ(error, "line 11: a paragraph longer than 8000 characters");
}

// The help file that ships with the program explains the password (9000) and
// the configuration dialog (9001).
TEST(HelpFileTest, TheShippedHelpFileHasThePasswordAndDialogTopics) {
    // The path is joined from two literals, so TARVO_SOURCE_DIR must be a string literal. Binary
    // mode hands the parser the bytes as they are in the file.
    FILE* in = std::fopen(TARVO_SOURCE_DIR "/programs/tarvo/help/control.hlp", "rb");
    ASSERT_NE(in, nullptr);
    std::string text;
    char chunk[4096];
    // A short read is appended by its real size; the loop ends when nothing more comes.
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) text.append(chunk, got);
    std::fclose(in);
    HelpFile file;
    std::string error;
    ASSERT_TRUE(ParseHelpFile(text, file, error)) << error;
    // Both lookups are asserted first, because the title checks below follow the pointers.
    ASSERT_NE(FindTopic(file, 9000), nullptr);
    ASSERT_NE(FindTopic(file, 9001), nullptr);
    EXPECT_EQ(FindTopic(file, 9000)->title, "Setting and changing the password");
    EXPECT_EQ(FindTopic(file, 9001)->title, "The configuration dialog");
}

}  // namespace
