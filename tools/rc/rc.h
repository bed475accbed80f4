// tarvo-rc: the resource compiler and module-definition compiler of the platform.
// A resource script (.rc) becomes a platform::ResourceTable in C++; a module
// definition file (.def) becomes a platform::ModuleDefinition. This header is the
// library that the program and its tests share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

// Resource type numbers as the platform numbers them.
inline constexpr uint16_t TypeCursor = 1;
inline constexpr uint16_t TypeBitmap = 2;
inline constexpr uint16_t TypeIcon = 3;
inline constexpr uint16_t TypeDialog = 5;
inline constexpr uint16_t TypeString = 6;
inline constexpr uint16_t TypeRcData = 10;

// A resource's name (or a user-defined type): a number, or an upper-case text.
struct ResourceName {
    bool isText = false;
    uint16_t id = 0;
    std::string text;

    std::string Describe() const;  // "2003" or "STEGF1"
    bool operator==(const ResourceName&) const = default;
};

struct ControlItem {
    int16_t id = 0;
    std::string className;  // "BUTTON", "STATIC", "EDIT", ... or a registered class
    std::string text;       // "" when none; "#100" for a numbered text (an icon id)
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int line = 0;  // where the statement starts in the script
};

struct DialogResource {
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    bool hasFont = false;  // FONT was given (DS_SETFONT is then in style)
    std::string fontName;
    int16_t pointSize = 0;
    std::string className;  // "" for the dialog class
    std::vector<ControlItem> items;
};

enum class ResourceKind { Bytes, Dialog, String };

struct Resource {
    ResourceKind kind = ResourceKind::Bytes;
    uint16_t typeId = 0;         // 0 for a user-defined type named by typeName
    std::string typeName;        // upper case, e.g. "BIN"
    ResourceName name;           // for a string: its id
    std::vector<uint8_t> bytes;  // Bytes: the file's contents
    std::string text;            // String: the text
    DialogResource dialog;       // Dialog
    std::string file;            // Bytes: the file the bytes came from
    std::string scriptFile;      // where the statement is
    int line = 0;

    std::string DescribeType() const;  // "DIALOG", "ICON", "BIN", ...
};

struct CompiledScript {
    std::vector<Resource> resources;        // in script order; strings one entry each
    std::vector<std::string> dependencies;  // every file read besides the script, in first-use order
};

struct ScriptOptions {
    std::vector<std::string> includeDirs;  // searched after the including file's folder
};

// Compiles a script file. On failure returns false and sets error to
// "FILE:LINE: what is wrong".
bool CompileScriptFile(const std::string& path, const ScriptOptions& options, CompiledScript& out, std::string& error);
// Compiles script text as if read from path (includes and files resolve from
// the folder of path).
bool CompileScriptText(const std::string& text, const std::string& path, const ScriptOptions& options,
                       CompiledScript& out, std::string& error);

struct EmitOptions {
    std::string symbol;      // name of the ResourceTable
    std::string nameSpace;   // "" for the global namespace; "a::b" allowed
    std::string sourceName;  // shown in the header comment (no folders, for stable output)
};

// The C++ translation unit that defines `extern const platform::ResourceTable SYMBOL`.
std::string EmitResourceTable(const CompiledScript& script, const EmitOptions& options);

// A make-style dependency file: "TARGET: DEP DEP ...".
std::string EmitDepfile(const std::string& target, const std::vector<std::string>& dependencies);

// Module definition files.
struct ExportDefinition {
    std::string name;          // the exported name
    std::string internalName;  // the C++ function; the exported name unless "NAME=INTERNAL"
    uint16_t ordinal = 0;      // 0 when none was given
    int line = 0;
};

struct ModuleDefinitionFile {
    std::string name;
    std::string description;
    std::string exeType;           // "WINDOWS"
    uint16_t expectedVersion = 0;  // 0x030A for 3.10; 0 when EXETYPE gives none
    bool protectedMode = false;    // PROTMODE
    std::string code;              // segment attributes as given, upper case, one blank apart
    std::string data;
    uint16_t heapSize = 0;
    uint16_t stackSize = 0;
    std::vector<ExportDefinition> exports;
};

bool ParseModuleDefinitionFile(const std::string& path, ModuleDefinitionFile& out, std::string& error);
bool ParseModuleDefinitionText(const std::string& text, const std::string& path, ModuleDefinitionFile& out,
                               std::string& error);

struct DefEmitOptions {
    std::string symbol;  // name of the ModuleDefinition
    std::string nameSpace;
    std::string resourcesSymbol;  // a ResourceTable defined elsewhere, "" for none
    std::string exportsHeader;    // included; declares the exported functions
    std::string sourceName;
};

std::string EmitModuleDefinition(const ModuleDefinitionFile& def, const DefEmitOptions& options);

// The names a script knows without any #include: the styles of win16/styles.h
// (WS_*, WS_EX_*, CS_*, DS_*, BS_*, SS_*, ES_*, LBS_*, CBS_*, SBS_*) and IDOK .. IDNO.
bool LookUpSymbol(const std::string& name, uint32_t& value);

// True for a C++ identifier, or for names joined by "::" when qualified is set.
bool IsCppName(const std::string& text, bool qualified);

}  // namespace rc
