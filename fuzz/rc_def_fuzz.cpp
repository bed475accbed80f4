// The module-definition reader on any text: it reads the file, or reports
// "FILE:LINE: message", and the C++ it emits for what it read never crashes.
#include <cstdint>
#include <string>

#include "rc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 100000) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    rc::ModuleDefinitionFile def;
    std::string error;
    if (rc::ParseModuleDefinitionText(text, "fuzz.def", def, error)) {
        rc::DefEmitOptions emit;
        emit.symbol = "fuzzModule";
        emit.resourcesSymbol = "fuzzResources";
        emit.exportsHeader = "exports.h";
        emit.sourceName = "fuzz.def";
        rc::EmitModuleDefinition(def, emit);
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
