// packaging/tarvo.xml, the settings that XScreenSaver shows for the hack: every
// command-line piece it can produce is one that tarvo takes, and it speaks only
// the vocabulary of the config files that the daemon itself ships.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/walker.h"
#include "program_options.h"

namespace {

// Checks the settings file with plain string searches instead of an XML parser. The helpers cut
// the text into blocks, attribute values and names; the first test joins the command's fixed
// argument with each arg-set value and lets tarvo's own option reader judge the line, and the
// second compares names with those in the daemon's installed files. The text is loaded once,
// before the tests run, and both share it. A file that cannot be opened gives an empty string,
// which is why the first test asserts some text before it searches.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be. '/',
// '!' and '?' are no name characters, and TagNames relies on that.
bool NameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

// The values of every attribute `name` ("name=\"value\"" after a blank).
std::vector<std::string> AttributeValues(const std::string& text, const std::string& name) {
    std::vector<std::string> values;
    const std::string opening = name + "=\"";
    for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1)) {
        // Without a blank in front the match is only the tail of a longer name, as "label" would
        // be inside _label="...". A match at 0 has no character before it to look at.
        if (at == 0 || !std::isspace(static_cast<unsigned char>(text[at - 1]))) continue;
        const size_t start = at + opening.size();
        // With no closing quote, find gives npos and the count stays huge, so substr simply runs
        // to the end of the text.
        values.push_back(text.substr(start, text.find('"', start) - start));
    }
    return values;
}

// The names of the elements opened ("<name") and of the attributes ("name=\"").
std::vector<std::string> TagNames(const std::string& text) {
    std::vector<std::string> names;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        size_t end = at + 1;
        while (end < text.size() && NameCharacter(text[end])) ++end;
        // "<option id" gives end = 7 and so the six letters "option". Closing tags, comments and
        // the XML declaration have no name character right after '<', so end stays at + 1 and they
        // add nothing.
        if (end > at + 1) names.push_back(text.substr(at + 1, end - at - 1));
    }
    return names;
}

std::vector<std::string> AttributeNames(const std::string& text) {
    std::vector<std::string> names;
    for (size_t at = text.find("=\""); at != std::string::npos; at = text.find("=\"", at + 1)) {
        size_t start = at;
        while (start > 0 && NameCharacter(text[start - 1])) --start;
        // The name is found by walking back from the equals sign: in ` arg-set="` that sign is at
        // 8 and start stops at 1, giving the seven characters "arg-set". An empty name, or one
        // with no blank before it, is dropped.
        if (start < at && start > 0 && std::isspace(static_cast<unsigned char>(text[start - 1])))
            names.push_back(text.substr(start, at - start));
    }
    return names;
}

// The texts between each `open` and the `close` after it.
std::vector<std::string> Blocks(const std::string& text, const std::string& open, const std::string& close) {
    std::vector<std::string> blocks;
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        const size_t end = text.find(close, at);
        // If no `close` follows this opening, none follows a later one either, so the search can
        // end.
        if (end == std::string::npos) break;
        // The block keeps `open` itself but not `close`, so the blank before the first attribute
        // survives and AttributeValues can find it.
        blocks.push_back(text.substr(at, end - at));
    }
    return blocks;
}

size_t Count(const std::string& text, const std::string& needle) {
    size_t count = 0;
    // "<option" does not match "</option>", because of the slash, so closing tags are not counted.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

tarvo::ProgramRequest ReadWords(const std::string& line) {
    std::istringstream words(line);
    std::vector<std::string> kept{"tarvo"};
    for (std::string word; words >> word;) kept.push_back(word);
    std::vector<const char*> argv;
    // The pointers are taken only once `kept` is complete: a later push_back could move the
    // strings and leave argv dangling.
    for (const std::string& word : kept) argv.push_back(word.c_str());
    return tarvo::ReadProgramRequest(static_cast<int>(argv.size()), argv.data(), {"0x400001", {}});
}

const std::string configText = ReadFile(std::filesystem::path(TARVO_SOURCE_DIR) / "packaging" / "tarvo.xml");

}  // namespace

TEST(DaemonConfig, EveryChoiceIsACommandLineThatTarvoTakes) {
    ASSERT_FALSE(configText.empty());
    EXPECT_NE(configText.find("<screensaver name=\"tarvo\" _label=\"Tarvolin\">"), std::string::npos)
        << "the name is the hack's installed file name";
    // at(0) throws if there is no command element, instead of reading from an empty vector.
    const std::vector<std::string> fixed = AttributeValues(Blocks(configText, "<command", ">").at(0), "arg");
    ASSERT_EQ(fixed.size(), 1u);
    EXPECT_EQ(fixed[0], "--root");
    const std::vector<std::string> choices = AttributeValues(configText, "arg-set");
    ASSERT_EQ(choices.size(), 12u) << "5 species, 2 colour modes, 4 scales, the busy pacing";
    // A set ignores order and repeats; a choice listed twice is caught by the count of 12 above.
    std::set<int> species;
    int busy = 0;
    for (const std::string& choice : choices) {
        const tarvo::ProgramRequest request = ReadWords(fixed[0] + " " + choice);
        ASSERT_EQ(request.kind, tarvo::RunKind::Hack) << choice << ": " << request.error;
        EXPECT_EQ(request.hack.window, 0x400001u) << "the daemon's window, not the root";
        // Choices from the other menus leave the species unset, and that marker must not enter the
        // set.
        if (request.hack.tarvtype != tarvo::NoSpeciesOption) species.insert(request.hack.tarvtype);
        busy += request.hack.busyPacing ? 1 : 0;
    }
    EXPECT_EQ(busy, 1) << "one choice of the busy pacing";
    std::set<int> everySpecies{0};  // random scenes
    // Option value 0 is taken by random, so the module's species 0 is expected as 1, and so on.
    for (int16_t each = 0; each < SpeciesCount; ++each) everySpecies.insert(each + 1);
    EXPECT_EQ(species, everySpecies) << "random and each of the module's species";
    // The default of each menu adds nothing: the stored setting counts.
    const tarvo::ProgramRequest plain = ReadWords(fixed[0]);
    ASSERT_EQ(plain.kind, tarvo::RunKind::Hack);
    EXPECT_EQ(plain.hack.tarvtype, tarvo::NoSpeciesOption);
    EXPECT_FALSE(plain.hack.busyPacing) << "the gentle pacing by default";
}

TEST(DaemonConfig, UsesOnlyTheTagsAndAttributesOfTheDaemonsOwnFiles) {
    const std::filesystem::path shipped = "/usr/share/xscreensaver/config";
    if (!std::filesystem::is_directory(shipped)) GTEST_SKIP() << "the xscreensaver package is not installed";
    std::string theirs;
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        if (entry.path().extension() == ".xml") theirs += ReadFile(entry.path());
    const std::vector<std::string> theirTags = TagNames(theirs);
    const std::vector<std::string> theirAttributes = AttributeNames(theirs);
    const std::set<std::string> knownTags(theirTags.begin(), theirTags.end());
    const std::set<std::string> knownAttributes(theirAttributes.begin(), theirAttributes.end());
    for (const std::string& name : TagNames(configText)) EXPECT_TRUE(knownTags.count(name)) << "<" << name << ">";
    for (const std::string& name : AttributeNames(configText)) EXPECT_TRUE(knownAttributes.count(name)) << name << "=";
    // Every menu has exactly one entry without arg-set: its default.
    const std::vector<std::string> menus = Blocks(configText, "<select", "</select>");
    EXPECT_EQ(menus.size(), 4u);
    for (const std::string& menu : menus) {
        const size_t options = Count(menu, "<option");
        const size_t withArgs = Count(menu, "arg-set=");
        // Twelve arg-sets over four menus thus go with sixteen options. Both counts are unsigned,
        // so more arg-sets than options would wrap to a huge number and still fail.
        EXPECT_EQ(options - withArgs, 1u) << menu;
    }
}
