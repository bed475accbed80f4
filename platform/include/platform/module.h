// How a module presents itself to the platform: its identity, its exports and its
// compiled resources. The resource compiler (tools/rc) writes ResourceTable data;
// the module-definition file in host/ becomes a ModuleDefinition.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win16/types.h"

namespace platform {

// One control of a dialog template, in template order.
struct DialogItemTemplate {
    int16_t id;
    const char* className;  // "BUTTON", "STATIC", "EDIT", ... or a registered class
    const char* text;       // "" when the template gives none
    int16_t x, y, cx, cy;   // dialog units
    uint32_t style;         // WS_CHILD | WS_VISIBLE | the control's own styles
    uint32_t exStyle;
};

struct DialogTemplate {
    uint32_t style;
    int16_t x, y, cx, cy;  // dialog units
    const char* caption;
    const char* fontName;  // nullptr without DS_SETFONT
    int16_t pointSize;
    const char* className;  // nullptr for the dialog class
    const DialogItemTemplate* items;
    uint16_t itemCount;
};

// Resource types as the platform numbers them (RT_ICON 3, RT_DIALOG 5, RT_STRING 6).
// A user-defined type such as "BIN" is named by typeName with typeId 0.
struct ResourceEntry {
    uint16_t typeId;
    const char* typeName;  // nullptr for a numbered type
    uint16_t nameId;       // used when name is nullptr
    const char* name;      // upper-case text name, or nullptr for a numbered resource
    const void* data;      // bytes; a DialogTemplate for RT_DIALOG; a zero-terminated text for RT_STRING
    uint32_t size;         // bytes of data (RT_DIALOG: sizeof(DialogTemplate); RT_STRING: length of the text)
};

struct ResourceTable {
    const ResourceEntry* entries;
    size_t count;
};

struct ExportEntry {
    const char* name;
    uint16_t ordinal;
    FARPROC proc;
};

struct ModuleDefinition {
    const char* name;          // "SAMPLE": what GetModuleHandle finds
    const char* description;   // "SCRNSAVE :Sample" for a screen saver
    const char* exeType;       // "WINDOWS"
    uint16_t expectedVersion;  // 0x030A
    const char* code;          // module attributes as the definition file gives them
    const char* data;
    uint16_t heapSize;
    uint16_t stackSize;
    const ExportEntry* exports;
    uint16_t exportCount;
    const ResourceTable* resources;
};

// Loads a module into the platform and returns its instance handle (0 on failure).
// The same definition loaded twice gives two instances of one module. An
// instance handle also serves as module handle (GetProcAddress, GetModuleHandle).
HINSTANCE LoadModule(const ModuleDefinition& definition);
void FreeModule(HINSTANCE instance);
// The module's definition, nullptr for an unknown instance.
const ModuleDefinition* ModuleOf(HINSTANCE instance);
// Installs a module that only exports procedures (a stand-in for a system DLL,
// such as the pen extension in tests); returns its module handle, 0 when the
// name is missing or already taken. The export table is not copied.
HMODULE RegisterSystemModule(const char* name, const ExportEntry* exports, uint16_t count);
void UnregisterSystemModule(HMODULE module);

// The resource entry that FindResource(instance, name, type) finds, nullptr when
// there is none; for USER and GDI reading icons and dialog templates in place.
const ResourceEntry* FindResourceEntry(HINSTANCE instance, LPCSTR name, LPCSTR type);

}  // namespace platform
