// The resource-script compiler on any script text: it compiles, or reports
// "FILE:LINE: message", and never crashes, hangs or overflows its stack. The
// script is read as if it lay beside the compiler's test fixtures, so that its
// #include and file resources can reach a few small real files.
#include <cstdint>
#include <string>

#include "rc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 200000) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    rc::ScriptOptions options;
    options.includeDirs = {TARVO_FUZZ_RC_FIXTURES};
    rc::CompiledScript script;
    std::string error;
    if (rc::CompileScriptText(text, std::string(TARVO_FUZZ_RC_FIXTURES) + "/fuzz.rc", options, script, error)) {
        rc::EmitOptions emit;
        emit.symbol = "fuzzResources";
        emit.sourceName = "fuzz.rc";
        rc::EmitResourceTable(script, emit);
    } else if (error.empty()) {
        __builtin_trap();  // a failure always says what and where
    }
    return 0;
}
