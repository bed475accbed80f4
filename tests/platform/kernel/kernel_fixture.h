// Fixtures for the KERNEL tests: every case starts and ends with a clean KERNEL,
// and profile cases get a settings folder of their own.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/application.h"
#include "platform/testing.h"

class KernelTest : public ::testing::Test {
protected:
    void SetUp() override { platform::testing::ResetKernel(); }
    void TearDown() override { platform::testing::ResetKernel(); }
};

// Keeps an environment variable's value and puts it back afterwards.
class SavedVariable {
public:
    explicit SavedVariable(const char* name) : m_name(name) {
        if (const char* value = std::getenv(name)) m_value = value;
    }
    ~SavedVariable() {
        if (m_value)
            setenv(m_name, m_value->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_value;
};

// A fresh temporary settings folder per case, given to the platform as the
// application's own; the folder itself does not exist yet,
// so writes show that they create it.
class ProfileTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        char pattern[] = "/tmp/lumen-kernel-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_home = m_root + "/home";
        UseSettingsFolder(m_home);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(m_root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(m_root, ignored);
        KernelTest::TearDown();
    }

    // The test application keeps its settings in `folder`.
    static void UseSettingsFolder(const std::string& folder) {
        platform::Application application;
        application.name = "lumen";
        application.settingsFolder = folder;
        ASSERT_TRUE(platform::SetApplication(application));
    }

    std::string PathOf(const std::string& name) const { return m_home + "/" + name; }

    void WriteRaw(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(m_home);
        std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string ReadRaw(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    bool Exists(const std::string& path) const { return std::filesystem::exists(path); }

    // Names in the settings folder other than the profile files and their locks.
    int TemporaryFiles() const {
        int count = 0;
        if (!Exists(m_home)) return 0;
        for (auto& entry : std::filesystem::directory_iterator(m_home))
            if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++count;
        return count;
    }

    std::string m_root;
    std::string m_home;
};
