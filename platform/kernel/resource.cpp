// Resources of a module: finding an entry of its ResourceTable by name and type,
// loading it into a block, and the string table.
#include <cstring>

#include "kernel/kernel_internal.h"
#include "platform/module.h"
#include "win16/kernel.h"

namespace platform::kernel {
namespace {

// A resource name or type as the caller gave it: a number (MAKEINTRESOURCE or
// "#123") or a text.
struct ResourceKey {
    // When set, id holds the key and text stays null. Otherwise text is the caller's own pointer,
    // not a copy, so the key must not outlive it.
    bool numbered{false};
    uint16_t id{0};
    const char* text{nullptr};
};

// "#10" and MAKEINTRESOURCE(10) give the same key. False means that nothing can match: a number 0,
// an empty text, "#" alone, "#12a", or a number above 65535.
bool ParseResourceKey(LPCSTR name, ResourceKey& key) {
    // This test comes first because a number passed as a pointer must not be read through.
    if (IS_INTRESOURCE(name)) {
        key.numbered = true;
        key.id = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
        return key.id != 0;
    }
    if (name[0] == '#') {
        uint32_t value = 0;
        if (name[1] == '\0') return false;
        for (const char* p = name + 1; *p; ++p) {
            if (*p < '0' || *p > '9') return false;
            value = value * 10 + static_cast<uint32_t>(*p - '0');
            // Checked at each digit, so value is at most 65535 before the next step and a long row
            // of digits cannot wrap the 32 bits.
            if (value > 0xFFFF) return false;
        }
        key.numbered = true;
        key.id = static_cast<uint16_t>(value);
        return key.id != 0;
    }
    key.text = name;
    return name[0] != '\0';
}

// A number matches only an entry without a text, and a text only an entry with one; an entry that
// has both is found by its text alone.
bool Matches(const ResourceKey& key, uint16_t entryId, const char* entryText) {
    if (key.numbered) return entryText == nullptr && entryId == key.id;
    return entryText != nullptr && EqualNoCase(entryText, key.text);
}

const ResourceTable* TableOf(HINSTANCE instance) {
    const ModuleDefinition* definition = ModuleOf(instance);
    return definition ? definition->resources : nullptr;
}

// A resource handle is the entry's position in its module's table plus one.
const ResourceEntry* EntryOf(HINSTANCE instance, HRSRC resource) {
    // Handle 1 is entries[0]. Handle 0, or one beyond the table's count, gives null, which the
    // callers turn into their own empty result.
    const ResourceTable* table = TableOf(instance);
    if (!table || table->entries == nullptr || resource == 0 || resource > table->count) return nullptr;
    return &table->entries[resource - 1];
}

HRSRC FindResourceIndex(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    const ResourceTable* table = TableOf(instance);
    ResourceKey nameKey, typeKey;
    if (!table || table->entries == nullptr || !ParseResourceKey(name, nameKey) || !ParseResourceKey(type, typeKey))
        return 0;
    // The last handle that can be given is 0xFFFF, for index 0xFFFE; entries after that are not
    // searched. Among duplicates the first in the table wins.
    size_t count = table->count < 0xFFFF ? table->count : 0xFFFF;
    for (size_t i = 0; i < count; ++i) {
        const ResourceEntry& entry = table->entries[i];
        if (Matches(typeKey, entry.typeId, entry.typeName) && Matches(nameKey, entry.nameId, entry.name))
            return static_cast<HRSRC>(i + 1);
    }
    return 0;
}

}  // namespace
}  // namespace platform::kernel

namespace platform {

// A failed search passes handle 0 to EntryOf, which answers null.
const ResourceEntry* FindResourceEntry(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    return kernel::EntryOf(instance, kernel::FindResourceIndex(instance, name, type));
}

}  // namespace platform

HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    return platform::kernel::FindResourceIndex(instance, name, type);
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
    const platform::ResourceEntry* entry = platform::kernel::EntryOf(instance, resource);
    if (!entry) return 0;
    return platform::kernel::AllocateResourceBlock(entry->data, entry->size);
}

void* LockResource(HGLOBAL resource) { return GlobalLock(resource); }

DWORD SizeofResource(HINSTANCE instance, HRSRC resource) {
    const platform::ResourceEntry* entry = platform::kernel::EntryOf(instance, resource);
    return entry ? entry->size : 0;
}

BOOL FreeResource(HGLOBAL resource) {
    // The 16-bit platform returns FALSE when the resource was freed.
    return platform::kernel::FreeResourceBlock(resource) ? FALSE : TRUE;
}

// Each string is an entry of its own, named by its id, not a member of a block of sixteen as in
// compiled Windows string tables. The buffer becomes an empty string before the search, so a
// missing id leaves it terminated.
int16_t LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int16_t capacity) {
    if (buffer == nullptr || capacity <= 0) return 0;
    buffer[0] = '\0';
    const platform::ResourceEntry* entry = platform::FindResourceEntry(instance, MAKEINTRESOURCE(id), RT_STRING());
    if (!entry || entry->data == nullptr) return 0;
    const char* text = static_cast<const char*>(entry->data);
    // The entry's size bounds the scan, so the stored text needs no terminating zero.
    size_t length = strnlen(text, entry->size);
    // capacity includes the terminator: with 5, "Welcome" is cut to "Welc" and 4 is returned.
    if (length > static_cast<size_t>(capacity - 1)) length = static_cast<size_t>(capacity - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return static_cast<int16_t>(length);
}
