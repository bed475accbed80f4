// A settings folder of a test's own: a fresh folder under the system's
// temporary folder, handed to the platform as the application's settings
// folder and to the programs a test runs as TARVO_HOME while the object lives.
// Afterwards the folder is gone, and the application the platform served and
// the environment are as they were.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/application.h"

namespace tarvo_test {

class TemporarySettingsFolder {
public:
    // The settings folder itself is made only when `create` is set; otherwise
    // it appears when something first writes to it.
    explicit TemporarySettingsFolder(bool create) : m_previous(platform::CurrentApplication()) {
        if (const char* home = std::getenv("TARVO_HOME")) m_previousHome = home;
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-settings-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no temporary folder could be made";
            return;
        }
        m_root = pattern;
        m_folder = m_root / "home";
        if (create) std::filesystem::create_directories(m_folder);
        platform::Application application;
        application.name = "tarvo";
        application.settingsFolder = m_folder.string();
        EXPECT_TRUE(platform::SetApplication(application));
        setenv("TARVO_HOME", m_folder.c_str(), 1);
    }

    ~TemporarySettingsFolder() {
        // An application without a name cannot be set again: the application
        // then keeps its name and derives its folders again.
        platform::SetApplication(m_previous.name.empty() ? platform::Application{"tarvo", "", ""} : m_previous);
        if (m_previousHome) {
            setenv("TARVO_HOME", m_previousHome->c_str(), 1);
        } else {
            unsetenv("TARVO_HOME");
        }
        std::error_code ignored;
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        if (!m_root.empty()) std::filesystem::remove_all(m_root, ignored);
    }

    TemporarySettingsFolder(const TemporarySettingsFolder&) = delete;
    TemporarySettingsFolder& operator=(const TemporarySettingsFolder&) = delete;

    const std::filesystem::path& Folder() const { return m_folder; }
    // The temporary folder that holds the settings folder: room for the test's
    // other files (removed with it).
    const std::filesystem::path& Root() const { return m_root; }
    std::filesystem::path IniPath() const { return m_folder / "control.ini"; }

    void WriteIni(const std::string& text) const {
        std::filesystem::create_directories(m_folder);
        std::ofstream out(IniPath(), std::ios::binary | std::ios::trunc);
        out << text;
    }

    std::string ReadIni() const {
        std::ifstream in(IniPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    platform::Application m_previous;
    std::optional<std::string> m_previousHome;
    std::filesystem::path m_root;
    std::filesystem::path m_folder;
};

}  // namespace tarvo_test
