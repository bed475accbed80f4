// What the KERNEL's own files share: the 16-bit handle space of KERNEL objects,
// the blocks behind loaded resources, and the pieces of the shutdown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "win16/types.h"

namespace platform::kernel {

// Memory blocks, loaded resources and modules draw from one handle space, so a
// handle of one kind is never mistaken for a live object of another. 0 when all
// 65535 handles are taken.
HANDLE AllocateHandle();
void ReleaseHandle(HANDLE handle);
void ResetHandles();

// A loaded resource is a global block holding a copy of the resource's bytes;
// GlobalLock, GlobalSize and LockResource work on it like on any block.
HGLOBAL AllocateResourceBlock(const void* data, uint32_t size);
bool FreeResourceBlock(HGLOBAL block);  // false for an unknown handle or a plain block

// Gives the heap's free pages back to the system when much has been freed
// since the last look (a scene's frames and the buffers of their loading):
// called where the program is about to wait, so that memory freed between two
// scenes is not kept taken. Nothing where the C library cannot tell.
void GiveBackFreeHeap();

// ASCII-and-Windows-1252 case folding shared by the name lookups.
bool EqualNoCase(const char* a, const char* b);
bool EqualNoCase(std::string_view a, std::string_view b);
// The text in upper case under the same folding, for sets of names.
std::string FoldCase(std::string_view text);

// Files that the platform reads whole (profiles, help files).
enum class ReadStatus { Ok, Missing, TooBig, Failed };
// Reads a regular file of at most 4 MiB whole (TooBig, and nothing kept, for a
// larger one); a FIFO or device is never read. reason says why a read failed.
ReadStatus ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason);
ReadStatus ReadWholeFile(const std::string& path, std::string& bytes);
// A plain file name: 1 to 255 characters, no "/", "\\" or ":", no control
// characters, not "." or "..". Names from outside never reach other folders.
bool ValidFileName(const char* file);
// The name as files are kept on disk: A..Z in lower case.
std::string LowerFileName(const char* file);

void ShutdownMemory();
void ShutdownModules();
void ShutdownProcInstances();
void ShutdownProfiles();
// All of the above and the handle space: platform::Stop and testing::ResetKernel.
void Shutdown();

}  // namespace platform::kernel
