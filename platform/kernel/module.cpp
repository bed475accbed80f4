// Loaded modules and their instances, system modules that only export
// procedures, and the lookups by module name and export name or ordinal.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/kernel_internal.h"
#include "platform/module.h"
#include "win16/kernel.h"

namespace platform::kernel {
namespace {

// One loaded instance of a module, or one system module. Instances of the same
// definition share the module's name; the handle is both HINSTANCE and HMODULE.
struct LoadedModule {
    HANDLE handle{0};
    const ModuleDefinition* definition{nullptr};  // nullptr for a system module
    std::string name;
    const ExportEntry* exports{nullptr};
    uint16_t exportCount{0};
};

struct ModuleState {
    std::vector<LoadedModule> modules;  // in load order
};
ModuleState moduleState;

LoadedModule* FindModule(HANDLE handle) {
    if (handle == 0) return nullptr;
    for (auto& module : moduleState.modules)
        if (module.handle == handle) return &module;
    return nullptr;
}

// "SAMPLE", "sample.exe" and "C:\\WINDOWS\\SAMPLE.EXE" all name the module SAMPLE.
std::string BaseModuleName(const char* name) {
    std::string text(name);
    size_t slash = text.find_last_of("\\/:");
    if (slash != std::string::npos) text.erase(0, slash + 1);
    size_t dot = text.find('.');
    if (dot != std::string::npos) text.erase(dot);
    return text;
}

HANDLE AddModule(const ModuleDefinition* definition, const char* name, const ExportEntry* exports,
                 uint16_t exportCount) {
    if (name == nullptr || IS_INTRESOURCE(name)) return 0;
    std::string baseName = BaseModuleName(name);
    if (baseName.empty() || (exportCount > 0 && exports == nullptr)) return 0;
    HANDLE handle = AllocateHandle();
    if (handle == 0) return 0;
    moduleState.modules.push_back(LoadedModule{handle, definition, baseName, exports, exportCount});
    return handle;
}

void RemoveModule(HANDLE handle, bool system) {
    auto& modules = moduleState.modules;
    for (auto it = modules.begin(); it != modules.end(); ++it) {
        if (it->handle != handle || (it->definition == nullptr) != system) continue;
        modules.erase(it);
        ReleaseHandle(handle);
        return;
    }
}

// "#12" names ordinal 12; any other text is not a number.
bool ParseOrdinalText(const char* text, uint16_t& ordinal) {
    if (text[0] != '#' || text[1] == '\0') return false;
    uint32_t value = 0;
    for (const char* p = text + 1; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + static_cast<uint32_t>(*p - '0');
        if (value > 0xFFFF) return false;
    }
    ordinal = static_cast<uint16_t>(value);
    return true;
}

}  // namespace

void ShutdownModules() {
    for (auto& module : moduleState.modules) ReleaseHandle(module.handle);
    moduleState = ModuleState{};
}

}  // namespace platform::kernel

namespace platform {

HINSTANCE LoadModule(const ModuleDefinition& definition) {
    return kernel::AddModule(&definition, definition.name, definition.exports, definition.exportCount);
}

void FreeModule(HINSTANCE instance) { kernel::RemoveModule(instance, false); }

const ModuleDefinition* ModuleOf(HINSTANCE instance) {
    auto* module = kernel::FindModule(instance);
    return module ? module->definition : nullptr;
}

HMODULE RegisterSystemModule(const char* name, const ExportEntry* exports, uint16_t count) {
    if (name == nullptr || GetModuleHandle(name) != 0) return 0;
    return kernel::AddModule(nullptr, name, exports, count);
}

void UnregisterSystemModule(HMODULE module) { kernel::RemoveModule(module, true); }

}  // namespace platform

HMODULE GetModuleHandle(LPCSTR moduleName) {
    if (moduleName == nullptr || IS_INTRESOURCE(moduleName)) return 0;
    std::string wanted = platform::kernel::BaseModuleName(moduleName);
    if (wanted.empty()) return 0;
    // The first instance loaded stands for the module.
    for (auto& module : platform::kernel::moduleState.modules)
        if (platform::kernel::EqualNoCase(module.name.c_str(), wanted.c_str())) return module.handle;
    return 0;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    auto* loaded = platform::kernel::FindModule(module);
    if (!loaded || name == nullptr) return nullptr;
    uint16_t ordinal = 0;
    bool byOrdinal = IS_INTRESOURCE(name);
    if (byOrdinal)
        ordinal = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
    else
        byOrdinal = platform::kernel::ParseOrdinalText(name, ordinal);
    if (byOrdinal && ordinal == 0) return nullptr;
    for (uint16_t i = 0; i < loaded->exportCount; ++i) {
        const platform::ExportEntry& entry = loaded->exports[i];
        bool match = byOrdinal ? entry.ordinal == ordinal
                               : entry.name != nullptr && platform::kernel::EqualNoCase(entry.name, name);
        if (match) return entry.proc;
    }
    return nullptr;
}
