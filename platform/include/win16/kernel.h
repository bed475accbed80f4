// KERNEL services: global memory, resources, procedure instances, texts in the
// ANSI character set, private profile files and the clocks.
#pragma once

#include "win16/types.h"

// ---- Global memory --------------------------------------------------------
inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);   // 0 when there is no memory
void* GlobalLock(HGLOBAL mem);                  // nullptr for a bad handle
BOOL GlobalUnlock(HGLOBAL mem);                 // nonzero while still locked
HGLOBAL GlobalFree(HGLOBAL mem);                // 0 on success, the handle on failure
DWORD GlobalSize(HGLOBAL mem);

// ---- Resources --------------------------------------------------------------
inline LPCSTR RT_CURSOR() { return MAKEINTRESOURCE(1); }
inline LPCSTR RT_BITMAP() { return MAKEINTRESOURCE(2); }
inline LPCSTR RT_ICON() { return MAKEINTRESOURCE(3); }
inline LPCSTR RT_MENU() { return MAKEINTRESOURCE(4); }
inline LPCSTR RT_DIALOG() { return MAKEINTRESOURCE(5); }
inline LPCSTR RT_STRING() { return MAKEINTRESOURCE(6); }

// name and type: a text, or MAKEINTRESOURCE(id); a text "#123" names id 123.
HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
void* LockResource(HGLOBAL resource);
DWORD SizeofResource(HINSTANCE instance, HRSRC resource);
BOOL FreeResource(HGLOBAL resource);
// Copies string id, cut to capacity - 1 characters and zero-terminated; returns
// the number of characters copied, 0 when there is no such string.
int16_t LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int16_t capacity);

// ---- Modules and procedure instances ---------------------------------------
// An instance is the procedure itself; the platform counts the live ones.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance);
void FreeProcInstance(FARPROC proc);
// A procedure exported by name from a module, nullptr when there is none.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
HMODULE GetModuleHandle(LPCSTR moduleName);

// ---- Texts in the ANSI character set (Windows-1252) -------------------------
int16_t lstrlen(LPCSTR text);
int16_t lstrcmp(LPCSTR a, LPCSTR b);
int16_t lstrcmpi(LPCSTR a, LPCSTR b);   // letters compared without regard to case
LPSTR lstrcpy(LPSTR to, LPCSTR from);
LPSTR lstrcat(LPSTR to, LPCSTR from);
LPSTR AnsiUpper(LPSTR text);            // in place; returns text
LPSTR AnsiLower(LPSTR text);
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
// wsprintf: %d %i %u %x %X %c %s %ld %lu %lx, width, '-' and '0' flags.
// Writes at most 1024 characters and the terminating zero, as the platform did.
int16_t wsprintf(LPSTR buffer, LPCSTR format, ...);

// ---- Private profile files ---------------------------------------------------
// A file name without a directory lives in the settings folder ($TARVO_HOME, else
// $XDG_CONFIG_HOME/tarvo, else ~/.config/tarvo); a name with a directory part is
// refused (reads give the default, writes fail).
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int16_t defaultValue, LPCSTR file);
int16_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue,
                                LPSTR buffer, int16_t capacity, LPCSTR file);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// ---- Clocks -------------------------------------------------------------------
// The calendar clock: whole seconds, 32 bits (the C library's time()).
DWORD GetCalendarSeconds();
// Milliseconds since the platform started.
DWORD GetTickCount();
inline DWORD GetCurrentTime() { return GetTickCount(); }
