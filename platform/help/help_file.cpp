// Reading help files. The file is outside input: every line is bounded, every
// number checked, and a file that breaks a rule is refused whole.
#include "help/help_file.h"

#include <cstring>

namespace platform::help {
namespace {

// Turns help text into a title and a list of topics, each with a context number, a title and its
// paragraphs. ParseHelpFile cuts the text into lines and feeds them to one Parser, whose AddLine
// tells directives, comments, blank lines and text apart. A non-empty reason is the sign of
// failure and stops the parse with the line's number. The caller's HelpFile is replaced only after
// the whole text has passed, and FindTopic then searches it by context number.
constexpr char TitleDirective[] = ".title";
constexpr char TopicDirective[] = ".topic";
constexpr char ListMark[] = "- ";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trimmed(const std::string& line) {
    size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    size_t last = line.size();
    while (last > first && IsBlank(line[last - 1])) --last;
    return line.substr(first, last - first);
}

// The word must be followed by a blank or the end of the line, so ".titles" is not taken for
// ".title".
bool StartsWithWord(const std::string& line, const char* word) {
    const size_t length = std::strlen(word);
    return line.compare(0, length, word) == 0 && (line.size() == length || IsBlank(line[length]));
}

// A decimal context number of 1 to 10 digits that fits in 32 bits.
bool ParseContext(const std::string& text, size_t& at, uint32_t& value) {
    const size_t start = at;
    uint64_t number = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        number = number * 10 + static_cast<uint64_t>(text[at] - '0');
        // Checked after each digit, so number is at most 4294967295 before the next multiplication
        // and cannot overflow 64 bits. 4294967296 fails on its last digit.
        if (number > UINT32_MAX) return false;
        ++at;
    }
    if (at == start) return false;
    value = static_cast<uint32_t>(number);
    return true;
}

struct Parser {
    HelpFile file;
    bool paragraphOpen{false};  // the last line added may still grow

    // Points into the topics vector, so it must be fetched again after a topic is added.
    HelpTopic* Current() { return file.topics.empty() ? nullptr : &file.topics.back(); }

    // An empty string in lines marks a gap between paragraphs. Several blank lines in a row add
    // just one, and blank lines before a topic's first text add none.
    void EndParagraph() {
        HelpTopic* topic = Current();
        if (topic && !topic->lines.empty() && !topic->lines.back().empty()) topic->lines.emplace_back();
        paragraphOpen = false;
    }

    bool AddText(const std::string& text, std::string& reason) {
        HelpTopic* topic = Current();
        if (!topic) {
            reason = "text before the first .topic";
            return false;
        }
        const bool listItem = text.compare(0, 2, ListMark) == 0;
        // Consecutive text lines join with a space: "one" and "two" become "one two". A list item
        // starts an entry of its own, and plain lines after it continue that item.
        if (paragraphOpen && !listItem) {
            topic->lines.back() += ' ';
            topic->lines.back() += text;
            if (topic->lines.back().size() > MaxHelpLineLength * 8) {
                reason = "a paragraph longer than 8000 characters";
                return false;
            }
            return true;
        }
        // The separators left by EndParagraph count towards this limit too.
        if (topic->lines.size() >= MaxHelpLinesPerTopic) {
            reason = "a topic with more than 2000 paragraphs";
            return false;
        }
        topic->lines.push_back(text);
        paragraphOpen = true;
        return true;
    }

    bool AddTopic(const std::string& line, std::string& reason) {
        size_t at = std::strlen(TopicDirective);
        while (at < line.size() && IsBlank(line[at])) ++at;
        HelpTopic topic;
        // The number has to end at a blank or the end of the line, so "12abc" is refused instead
        // of being read as topic 12.
        if (!ParseContext(line, at, topic.context) || (at < line.size() && !IsBlank(line[at]))) {
            reason = ".topic needs a context number from 0 to 4294967295";
            return false;
        }
        topic.title = Trimmed(line.substr(at));
        if (topic.title.empty()) {
            reason = ".topic needs a title after its number";
            return false;
        }
        if (file.topics.size() >= MaxHelpTopics) {
            reason = "more than 1000 topics";
            return false;
        }
        EndParagraph();
        // EndParagraph may just have added a separator; nothing follows it in the finished topic,
        // so it is dropped.
        if (HelpTopic* last = Current(); last && !last->lines.empty() && last->lines.back().empty())
            last->lines.pop_back();
        file.topics.push_back(std::move(topic));
        paragraphOpen = false;
        return true;
    }

    bool AddLine(const std::string& raw, std::string& reason) {
        for (char c : raw) {
            const auto byte = static_cast<unsigned char>(c);
            // The cast keeps bytes from 0x80 up, as in UTF-8 text, from looking negative and being
            // refused as control characters.
            if (byte < 0x20 && c != '\t') {
                reason = "a control character";
                return false;
            }
        }
        const std::string line = Trimmed(raw);
        if (line.empty()) {
            EndParagraph();
            return true;
        }
        // A comment leaves the open paragraph alone, so text before and after it still joins.
        if (line[0] == '#') return true;
        if (line[0] != '.') return AddText(line, reason);
        if (StartsWithWord(line, TitleDirective)) {
            if (!file.topics.empty() || !file.title.empty()) {
                reason = ".title must come once, before the first .topic";
                return false;
            }
            file.title = Trimmed(line.substr(std::strlen(TitleDirective)));
            if (file.title.empty()) {
                reason = ".title needs a text";
                return false;
            }
            return true;
        }
        if (StartsWithWord(line, TopicDirective)) return AddTopic(line, reason);
        reason = "unknown directive (a text line may not start with \".\")";
        return false;
    }
};

}  // namespace

// On failure file is left as it was and error says why. A last line without a newline is parsed
// like the others, and a final newline adds no empty line.
bool ParseHelpFile(const std::string& text, HelpFile& file, std::string& error) {
    Parser parser;
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        ++lineNumber;
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Accepts files with CR LF line ends; the CR would otherwise be refused as a control
        // character.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string reason;
        if (line.size() > MaxHelpLineLength) {
            reason = "a line longer than 1000 characters";
        } else if (line.find('\0') != std::string::npos) {
            reason = "a NUL byte";
        }
        if (reason.empty()) parser.AddLine(line, reason);
        if (!reason.empty()) {
            error = "line " + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
        start = end + 1;
    }
    if (parser.file.title.empty()) {
        error = "no .title";
        return false;
    }
    if (parser.file.topics.empty()) {
        error = "no .topic";
        return false;
    }
    parser.EndParagraph();
    HelpTopic& last = parser.file.topics.back();
    // The last topic has no successor in AddTopic to drop its trailing separator, so that is done
    // here.
    if (!last.lines.empty() && last.lines.back().empty()) last.lines.pop_back();
    file = std::move(parser.file);
    return true;
}

// If several topics share a number, the first one in the file wins. The pointer refers into file
// and lasts only as long as its topics stay unchanged.
const HelpTopic* FindTopic(const HelpFile& file, uint32_t context) {
    for (const HelpTopic& topic : file.topics)
        if (topic.context == context) return &topic;
    return nullptr;
}

}  // namespace platform::help
