// A module instance with the real string table, and a settings folder of its own
// for every case (the folder does not exist until something writes to it).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "module/module_identity.h"
#include "module/module_values.h"
#include "platform/application.h"
#include "platform/module.h"
#include "platform/testing.h"
#include "settings/settings_store.h"
#include "win16/kernel.h"

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::testing::ResetKernel();
        char pattern[] = "/tmp/tarvo-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_home = m_root + "/home";
        platform::Application application;
        application.name = "tarvo";
        application.settingsFolder = m_home;
        ASSERT_TRUE(platform::SetApplication(application));
        hostState = HostState{};
        ResetSettingsState();
    }

    void TearDown() override {
        if (hostState.hInstance)
            platform::FreeModule(hostState.hInstance);
        hostState = HostState{};
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
        platform::testing::ResetKernel();
    }

    // What module entry and the saver window do before the settings are read.
    void StartModule(const platform::ResourceTable& resources = tarvoResources) {
        m_definition = TarvoModuleWith(resources);
        hostState.hInstance = platform::LoadModule(m_definition);
        ASSERT_NE(hostState.hInstance, 0);
        LoadAppSection();
        LoadSaverStrings();
    }

    std::string IniPath() const { return m_home + "/control.ini"; }

    void WriteIni(const std::string& text) const {
        std::filesystem::create_directories(m_home);
        std::ofstream out(IniPath(), std::ios::binary | std::ios::trunc);
        out << text;
    }

    std::string ReadIni() const {
        std::ifstream in(IniPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::vector<std::string> IniLines() const {
        std::vector<std::string> lines;
        std::istringstream in(ReadIni());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::string m_root;
    std::string m_home;
    platform::ModuleDefinition m_definition{};
};
