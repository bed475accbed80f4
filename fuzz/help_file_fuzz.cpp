// The help program's file reader on any bytes. Oracles: a refused file says
// "line N: reason" (or names the missing .title or .topic) and gives nothing
// back; an accepted one keeps the limits that hold it small in memory and on
// screen (a title, 1 to 1000 topics each with a title, at most 2000 paragraphs
// of at most 8000 characters, no empty paragraph at either end), and every
// topic is found by its context number.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "help/help_file.h"

namespace {

using platform::help::HelpFile;
using platform::help::HelpTopic;

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    HelpFile file;
    file.title = "untouched";
    std::string error;
    if (!platform::help::ParseHelpFile(text, file, error)) {
        Check(error.rfind("line ", 0) == 0 || error == "no .title" || error == "no .topic");
        Check(file.title == "untouched" && file.topics.empty());
        return 0;
    }
    Check(!file.title.empty());
    Check(!file.topics.empty() && file.topics.size() <= platform::help::MaxHelpTopics);
    for (const HelpTopic& topic : file.topics) {
        Check(!topic.title.empty());
        Check(topic.lines.size() <= platform::help::MaxHelpLinesPerTopic);
        Check(topic.lines.empty() || (!topic.lines.front().empty() && !topic.lines.back().empty()));
        for (const std::string& line : topic.lines) {
            Check(line.size() <= platform::help::MaxHelpLineLength * 8);
            Check(line.find('\0') == std::string::npos && line.find('\n') == std::string::npos);
        }
        const HelpTopic* found = platform::help::FindTopic(file, topic.context);
        Check(found != nullptr && found->context == topic.context);
    }
    return 0;
}
