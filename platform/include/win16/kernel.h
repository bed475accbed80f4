// KERNEL services: global memory, resources, procedure instances, texts in the
// ANSI character set, private profile files and the clocks.
#pragma once

#include <cstdarg>

#include "win16/types.h"

// ---- Global memory --------------------------------------------------------
inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// 0 when there is no memory, and for 0 bytes or more than 16 MB. Without
// GMEM_ZEROINIT the block is filled with 0xCD, never left zero by chance.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
void* GlobalLock(HGLOBAL mem);    // nullptr for a bad handle
BOOL GlobalUnlock(HGLOBAL mem);   // nonzero while still locked
HGLOBAL GlobalFree(HGLOBAL mem);  // 0 on success, the handle on failure
DWORD GlobalSize(HGLOBAL mem);    // the bytes asked for; 0 for a bad handle

// ---- Resources --------------------------------------------------------------
inline LPCSTR RT_CURSOR() { return MAKEINTRESOURCE(1); }
inline LPCSTR RT_BITMAP() { return MAKEINTRESOURCE(2); }
inline LPCSTR RT_ICON() { return MAKEINTRESOURCE(3); }
inline LPCSTR RT_MENU() { return MAKEINTRESOURCE(4); }
inline LPCSTR RT_DIALOG() { return MAKEINTRESOURCE(5); }
inline LPCSTR RT_STRING() { return MAKEINTRESOURCE(6); }

// name and type: a text, or MAKEINTRESOURCE(id); a text "#123" names id 123.
// Text names and types match without regard to case. 0 when there is none.
HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
// Each load gives a new block holding a copy of the resource's bytes (0 on
// failure); LockResource, GlobalLock and GlobalSize work on it. Freeing a module
// does not free the resources loaded from it.
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
void* LockResource(HGLOBAL resource);
DWORD SizeofResource(HINSTANCE instance, HRSRC resource);
// FALSE when the resource was freed, TRUE for a handle that is not a loaded
// resource (the 16-bit platform's convention).
BOOL FreeResource(HGLOBAL resource);
// Copies string id, cut to capacity - 1 characters and zero-terminated; returns
// the number of characters copied, 0 when there is no such string (the buffer
// then holds the empty text). A capacity of 0 or less copies nothing.
int16_t LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int16_t capacity);

// ---- Modules and procedure instances ---------------------------------------
// An instance is the procedure itself; the platform counts the live ones.
// MakeProcInstance(nullptr, ...) gives nullptr; freeing a procedure without a
// live instance changes nothing.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance);
void FreeProcInstance(FARPROC proc);
// A procedure exported from a module (or an instance of it), nullptr when there
// is none: by name without regard to case, or by ordinal as "#3" or
// MAKEINTRESOURCE(3).
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// The first loaded instance of the module (or the system module) of that name,
// without regard to case; a path or extension ("SAMPLE.EXE") is ignored. 0 if none.
HMODULE GetModuleHandle(LPCSTR moduleName);

// ---- Texts in the ANSI character set (Windows-1252) -------------------------
// Case pairs: a..z/A..Z, and above 0x7F the Windows-1252 letters: 9A/8A (s and
// S with caron), 9C/8C (oe, OE), 9E/8E (z and Z with caron), FF/9F (y and Y with
// diaeresis), E0..FE/C0..DE except F7/D7 (division and multiplication signs).
// DF (sharp s) and B5 (micro sign) have no capital and stay as they are; every
// other character is left alone.
// A null text reads as the empty text; lstrcpy and lstrcat to nullptr do nothing.
int16_t lstrlen(LPCSTR text);  // at most 32767
// Both give -1, 0 or 1, comparing character codes as unsigned bytes; lstrcmpi
// maps both texts to upper case first.
int16_t lstrcmp(LPCSTR a, LPCSTR b);
int16_t lstrcmpi(LPCSTR a, LPCSTR b);  // letters compared without regard to case
LPSTR lstrcpy(LPSTR to, LPCSTR from);
LPSTR lstrcat(LPSTR to, LPCSTR from);
// In place; return text. As on the 16-bit platform, a value below 0x10000 in
// place of a pointer is one character, mapped and returned the same way.
LPSTR AnsiUpper(LPSTR text);
LPSTR AnsiLower(LPSTR text);
char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
// wsprintf: %d %i %u %x %X %c %s %ld %li %lu %lx %lX and %%, width, precision
// ('.n': least digits, or most characters of a %s), flags '-', '0' and '#' (0x
// before hex). Without 'l' a number argument is the int it was promoted to, taken
// as a 16-bit value (-1 under %u gives 65535); with 'l' it is 32-bit. A null %s
// gives "(null)"; an unknown conversion gives its character. Writes at most 1024
// characters and the terminating zero, as the platform did; returns the count.
int16_t wsprintf(LPSTR buffer, LPCSTR format, ...);
int16_t wvsprintf(LPSTR buffer, LPCSTR format, va_list args);

// ---- Private profile files ---------------------------------------------------
// A file name without a directory lives in the application's settings folder
// (platform/profile.h: SettingsFolder); a name with a directory part is
// refused (reads give the default, writes fail). platform/profile.h describes the
// file format, the lock and the atomic rewrite. A missing file, section or key
// gives the default.
//
// GetPrivateProfileInt reads the trimmed value: an optional '-' or '+', then the
// decimal digits up to the first other character ("12abc" gives 12), taken modulo
// 2^16 ("70000" gives 4464); '-' gives the negative value modulo 2^16 ("-1" gives
// 65535, -1 as a 16-bit signed number); "0x10" gives 0. A value with no digit
// right after the optional sign ("", "abc", "- 1") gives the default, as a UINT.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int16_t defaultValue, LPCSTR file);
// Copies the value (or the default; a null default is the empty text), cut to
// capacity - 1 characters and zero-terminated; returns the characters copied. A
// null key lists the section's keys, a null section the section names, each
// zero-terminated and the list ended by one more zero (cut lists return
// capacity - 2). A capacity of 0 or less copies nothing.
int16_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int16_t capacity,
                                LPCSTR file);
// Creates or replaces the entry, creating section, file and folder as needed.
// A null value deletes the key; a null key deletes the whole section. Nonzero on
// success (a deletion of something absent succeeds); 0 when the write failed,
// the old file then being left as it was.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// ---- Clocks -------------------------------------------------------------------
// The calendar clock: whole seconds, 32 bits (the C library's time()).
DWORD GetCalendarSeconds();
// Milliseconds since the platform started.
DWORD GetTickCount();
inline DWORD GetCurrentTime() { return GetTickCount(); }
// The performance counter: a monotonic count of PerformanceFrequency ticks a
// second (nanoseconds) from an arbitrary start, on the same clock as
// GetTickCount. FALSE, leaving nothing written, for a null pointer.
inline constexpr int64_t PerformanceFrequency = 1'000'000'000;
BOOL QueryPerformanceCounter(int64_t* count);
BOOL QueryPerformanceFrequency(int64_t* frequency);
// Blocks the thread, handling no message, until the performance counter reaches
// `deadline`; returns at once when it already has. The wait is against the
// absolute count: one that a signal interrupts still ends on time. In virtual
// time the clock moves to the deadline instead.
void WaitForPerformanceCount(int64_t deadline);
