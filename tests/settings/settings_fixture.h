// A module instance with the real string table, and a settings folder of its own
// for every case (the folder does not exist until something writes to it).
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "module/module_identity.h"
#include "module/module_values.h"
#include "platform/module.h"
#include "platform/testing.h"
#include "settings/settings_state.h"
#include "settings/settings_store.h"
#include "support/settings_folder.h"
#include "win16/kernel.h"

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::testing::ResetKernel();
        m_settings.emplace(false);
        hostState = HostState{};
        ResetSettingsState();
    }

    void TearDown() override {
        if (hostState.hInstance) platform::FreeModule(hostState.hInstance);
        hostState = HostState{};
        m_settings.reset();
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

    std::string IniPath() const { return m_settings->IniPath().string(); }
    void WriteIni(const std::string& text) const { m_settings->WriteIni(text); }
    std::string ReadIni() const { return m_settings->ReadIni(); }

    std::vector<std::string> IniLines() const {
        std::vector<std::string> lines;
        std::istringstream in(ReadIni());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::optional<tarvo_test::TemporarySettingsFolder> m_settings;  // not made until written to
    platform::ModuleDefinition m_definition{};
};
