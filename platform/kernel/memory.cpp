// Global memory: numbered blocks with lock counts, the blocks that hold
// loaded resources, and the heap's free pages given back to the system.
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "kernel/kernel_internal.h"
#include "platform/testing.h"
#include "win16/kernel.h"

namespace platform::kernel {
namespace {

// The largest block the platform hands out, as the 16-bit platform's 16 MB.
constexpr DWORD MaxBlockBytes = 16u * 1024u * 1024u;
// Blocks asked for without GMEM_ZEROINIT are filled with this, so code that
// forgets to ask for zeroed memory shows it in tests instead of by luck.
constexpr uint8_t UninitialisedFill = 0xCD;
constexpr uint16_t MaxLockCount = 0xFF;

struct Block {
    std::unique_ptr<uint8_t[]> bytes;
    DWORD size{0};
    uint16_t lockCount{0};
    bool resource{false};
};

struct MemoryState {
    std::unordered_map<HGLOBAL, Block> blocks;
    int liveGlobalBlocks{0};
    int liveResources{0};
    int failGlobalAllocIn{0};  // counts down; the allocation that reaches 0 fails
    int failLoadResourceIn{0};
};
MemoryState memoryState;

// The heap's free bytes when it was last looked at (GiveBackFreeHeap).
struct HeapState {
    size_t freeAtLastLook{0};
};
HeapState heapState;

// Counts a fault switch down; true when this call is the one that must fail.
bool FaultDue(int& countdown) {
    if (countdown <= 0) return false;
    return --countdown == 0;
}

Block* FindBlock(HGLOBAL handle) {
    auto found = memoryState.blocks.find(handle);
    return found == memoryState.blocks.end() ? nullptr : &found->second;
}

HGLOBAL AddBlock(DWORD bytes, bool zero, bool resource) {
    std::unique_ptr<uint8_t[]> storage(new (std::nothrow) uint8_t[bytes == 0 ? 1 : bytes]);
    if (!storage) return 0;
    std::memset(storage.get(), zero ? 0 : UninitialisedFill, bytes == 0 ? 1 : bytes);
    HGLOBAL handle = AllocateHandle();
    if (handle == 0) return 0;
    memoryState.blocks[handle] = Block{std::move(storage), bytes, 0, resource};
    return handle;
}

}  // namespace

HGLOBAL AllocateResourceBlock(const void* data, uint32_t size) {
    if (FaultDue(memoryState.failLoadResourceIn)) return 0;
    if (size > MaxBlockBytes || (size > 0 && data == nullptr)) return 0;
    HGLOBAL handle = AddBlock(size, size == 0, true);
    if (handle == 0) return 0;
    if (size > 0) std::memcpy(memoryState.blocks[handle].bytes.get(), data, size);
    ++memoryState.liveResources;
    return handle;
}

bool FreeResourceBlock(HGLOBAL handle) {
    Block* block = FindBlock(handle);
    if (!block || !block->resource) return false;
    memoryState.blocks.erase(handle);
    ReleaseHandle(handle);
    --memoryState.liveResources;
    return true;
}

void ShutdownMemory() {
    for (auto& [handle, block] : memoryState.blocks) ReleaseHandle(handle);
    memoryState = MemoryState{};
}

void GiveBackFreeHeap() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    // The heap's free bytes count pages given back as well, so a trim is due
    // only when they grew by this much since the last one.
    constexpr size_t TrimAfterBytes = 64 * 1024;
    const size_t free = mallinfo2().fordblks;
    if (free >= heapState.freeAtLastLook + TrimAfterBytes) malloc_trim(0);
    heapState.freeAtLastLook = free;
#endif
}

}  // namespace platform::kernel

namespace platform::testing {

int LiveGlobalBlocks() { return kernel::memoryState.liveGlobalBlocks; }
int LiveResources() { return kernel::memoryState.liveResources; }
void FailNthGlobalAlloc(int n) { kernel::memoryState.failGlobalAllocIn = n > 0 ? n : 0; }
void FailNthLoadResource(int n) { kernel::memoryState.failLoadResourceIn = n > 0 ? n : 0; }

}  // namespace platform::testing

using platform::kernel::memoryState;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    if (platform::kernel::FaultDue(memoryState.failGlobalAllocIn)) return 0;
    // A block of no bytes would be a discarded block on the 16-bit platform; it
    // could never be locked, so it is refused here.
    if (bytes == 0 || bytes > platform::kernel::MaxBlockBytes) return 0;
    HGLOBAL handle = platform::kernel::AddBlock(bytes, (flags & GMEM_ZEROINIT) != 0, false);
    if (handle != 0) ++memoryState.liveGlobalBlocks;
    return handle;
}

void* GlobalLock(HGLOBAL mem) {
    auto* block = platform::kernel::FindBlock(mem);
    if (!block) return nullptr;
    if (block->lockCount < platform::kernel::MaxLockCount) ++block->lockCount;
    return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL mem) {
    auto* block = platform::kernel::FindBlock(mem);
    if (!block || block->lockCount == 0) return FALSE;
    --block->lockCount;
    return block->lockCount != 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
    auto* block = platform::kernel::FindBlock(mem);
    if (!block) return mem;
    if (block->resource) {
        platform::kernel::FreeResourceBlock(mem);
        return 0;
    }
    memoryState.blocks.erase(mem);
    platform::kernel::ReleaseHandle(mem);
    --memoryState.liveGlobalBlocks;
    return 0;
}

DWORD GlobalSize(HGLOBAL mem) {
    auto* block = platform::kernel::FindBlock(mem);
    return block ? block->size : 0;
}
