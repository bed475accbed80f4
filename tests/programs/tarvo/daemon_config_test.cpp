// packaging/tarvo.xml, the settings that XScreenSaver shows for the hack: every
// command-line piece it can produce is one that tarvo takes, and it speaks only
// the vocabulary of the config files that the daemon itself ships.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "program_options.h"

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1].str());
    return found;
}

tarvo::ProgramRequest ReadWords(const std::string& line) {
    std::istringstream words(line);
    std::vector<std::string> kept{"tarvo"};
    for (std::string word; words >> word;) kept.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& word : kept) argv.push_back(word.c_str());
    return tarvo::ReadProgramRequest(static_cast<int>(argv.size()), argv.data(), {"0x400001", {}});
}

const std::string configText = ReadFile(std::filesystem::path(TARVO_SOURCE_DIR) / "packaging" / "tarvo.xml");

}  // namespace

TEST(DaemonConfig, EveryChoiceIsACommandLineThatTarvoTakes) {
    ASSERT_FALSE(configText.empty());
    EXPECT_NE(configText.find("<screensaver name=\"tarvo\" _label=\"Tarvolin\">"), std::string::npos)
        << "the name is the hack's installed file name";
    const std::vector<std::string> fixed = Matches(configText, std::regex("<command arg=\"([^\"]*)\""));
    ASSERT_EQ(fixed.size(), 1u);
    EXPECT_EQ(fixed[0], "--root");
    const std::vector<std::string> choices = Matches(configText, std::regex("arg-set=\"([^\"]*)\""));
    ASSERT_EQ(choices.size(), 11u) << "5 species, 2 colour modes, 4 scales";
    std::set<int> species;
    for (const std::string& choice : choices) {
        const tarvo::ProgramRequest request = ReadWords(fixed[0] + " " + choice);
        ASSERT_EQ(request.kind, tarvo::RunKind::Hack) << choice << ": " << request.error;
        EXPECT_EQ(request.hack.window, 0x400001u) << "the daemon's window, not the root";
        if (request.hack.tarvtype != tarvo::NoSpeciesOption) species.insert(request.hack.tarvtype);
    }
    EXPECT_EQ(species, (std::set<int>{0, 1, 2, 3, 4})) << "random and each of the four species";
    // The default of each menu adds nothing: the stored setting counts.
    const tarvo::ProgramRequest plain = ReadWords(fixed[0]);
    ASSERT_EQ(plain.kind, tarvo::RunKind::Hack);
    EXPECT_EQ(plain.hack.tarvtype, tarvo::NoSpeciesOption);
}

TEST(DaemonConfig, UsesOnlyTheTagsAndAttributesOfTheDaemonsOwnFiles) {
    const std::filesystem::path shipped = "/usr/share/xscreensaver/config";
    if (!std::filesystem::is_directory(shipped)) GTEST_SKIP() << "the xscreensaver package is not installed";
    std::string theirs;
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
        if (entry.path().extension() == ".xml") theirs += ReadFile(entry.path());
    const std::regex tag("<([A-Za-z_][A-Za-z0-9_-]*)");
    const std::regex attribute("\\s([A-Za-z_][A-Za-z0-9_-]*)=\"");
    const std::vector<std::string> theirTags = Matches(theirs, tag);
    const std::vector<std::string> theirAttributes = Matches(theirs, attribute);
    const std::set<std::string> knownTags(theirTags.begin(), theirTags.end());
    const std::set<std::string> knownAttributes(theirAttributes.begin(), theirAttributes.end());
    for (const std::string& name : Matches(configText, tag)) EXPECT_TRUE(knownTags.count(name)) << "<" << name << ">";
    for (const std::string& name : Matches(configText, attribute))
        EXPECT_TRUE(knownAttributes.count(name)) << name << "=";
    // Every menu has exactly one entry without arg-set: its default.
    for (const std::string& menu : Matches(configText, std::regex("<select([\\s\\S]*?)</select>"))) {
        const size_t options = Matches(menu, std::regex("(<option)")).size();
        const size_t withArgs = Matches(menu, std::regex("(arg-set=)")).size();
        EXPECT_EQ(options - withArgs, 1u) << menu;
    }
}
