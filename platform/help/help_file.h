// Help files: the text format that the help program reads, parsed into topics of
// paragraphs. Windows-1252 text, lines of at most 1000 characters without control
// characters other than tabs, blanks at line ends ignored:
//   # a comment
//   .title TEXT                    once, before the first topic: the window's caption
//   .topic NUMBER TITLE            a topic of context NUMBER (0 .. 4294967295)
//   text lines                     join into a paragraph; an empty line ends it
//   - a list item                  starts a line of its own without a gap
// A text line may not start with "."; a file that breaks a rule is refused whole.
// The help files that ship with a program describe the format beside them too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::help {

// One topic. Each entry of `lines` is one paragraph or list item as it will be
// wrapped; an empty entry is the gap between two paragraphs.
struct HelpTopic {
    uint32_t context{0};
    std::string title;
    std::vector<std::string> lines;
};

struct HelpFile {
    std::string title;  // the help window's caption
    std::vector<HelpTopic> topics;
};

// Limits that keep a damaged or hostile file small in memory and on screen.
inline constexpr size_t MaxHelpLineLength = 1000;
inline constexpr size_t MaxHelpTopics = 1000;
inline constexpr size_t MaxHelpLinesPerTopic = 2000;

// Parses a whole help file; false with "line N: reason" in error. Nothing of a
// refused file is kept.
bool ParseHelpFile(const std::string& text, HelpFile& file, std::string& error);
// The topic with that context number (the first when a file repeats one),
// nullptr when there is none.
const HelpTopic* FindTopic(const HelpFile& file, uint32_t context);

}  // namespace platform::help
