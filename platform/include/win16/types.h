// The basic types of the Win16-style API that the module is written against.
//
// Conventions of the whole API (every header of win16/ follows them):
// - An `int` of the 16-bit platform is int16_t here; UINT, WORD and WPARAM are
//   uint16_t; LONG and DWORD are 32 bits.
// - Handles are 16-bit numbers, 0 meaning none, as on the 16-bit platform: they fit
//   in a WORD (GetWindowWord(GWW_HWNDPARENT)) and in half of an LPARAM.
// - LPARAM is as wide as a pointer, so that far pointers (a CREATESTRUCT, a MSG,
//   a text) still travel in it; values built with MAKELONG keep their 32-bit meaning.
// - Calls report failure the Win16 way: 0, a null handle or -1; never exceptions.
#pragma once

#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint16_t;
using BOOL = int16_t;
using LONG = int32_t;
using WPARAM = uint16_t;
using LPARAM = intptr_t;
using LRESULT = int32_t;
using ATOM = uint16_t;
using COLORREF = uint32_t;

using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPBYTE = uint8_t*;

using HANDLE = uint16_t;
using HWND = HANDLE;
using HINSTANCE = HANDLE;
using HMODULE = HANDLE;
using HTASK = HANDLE;
using HGLOBAL = HANDLE;
using HRSRC = HANDLE;
using HICON = HANDLE;
using HCURSOR = HANDLE;
using HMENU = HANDLE;
using HDC = HANDLE;
using HGDIOBJ = HANDLE;
using HBITMAP = HANDLE;
using HBRUSH = HANDLE;
using HPEN = HANDLE;
using HFONT = HANDLE;
using HPALETTE = HANDLE;
using HRGN = HANDLE;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Procedures the platform calls back. FARPROC is the generic form that
// MakeProcInstance and GetProcAddress traffic in; cast to the real type to call.
using FARPROC = intptr_t (*)();
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);
using HOOKPROC = LRESULT (*)(int16_t code, WPARAM, LPARAM);

// Casts go through void (*)(), the generic function pointer, so that the
// compiler does not take them for a mistake.
template <typename Proc>
inline FARPROC ToFarProc(Proc proc) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(proc));
}
template <typename Proc>
inline Proc FromFarProc(FARPROC proc) {
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(proc));
}

struct POINT {
    int16_t x{0};
    int16_t y{0};
};

struct RECT {
    int16_t left{0};
    int16_t top{0};
    int16_t right{0};
    int16_t bottom{0};
};
using LPRECT = RECT*;

struct MSG {
    HWND hwnd{0};
    UINT message{0};
    WPARAM wParam{0};
    LPARAM lParam{0};
    DWORD time{0};
    POINT pt{};
};
using LPMSG = MSG*;

constexpr WORD LOWORD(LPARAM l) { return static_cast<WORD>(static_cast<DWORD>(l) & 0xFFFF); }
constexpr WORD HIWORD(LPARAM l) { return static_cast<WORD>((static_cast<DWORD>(l) >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(WORD w) { return static_cast<BYTE>(w & 0xFF); }
constexpr BYTE HIBYTE(WORD w) { return static_cast<BYTE>((w >> 8) & 0xFF); }
constexpr LPARAM MAKELONG(WORD low, WORD high) {
    return static_cast<LPARAM>(static_cast<LONG>((static_cast<DWORD>(high) << 16) | low));
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return MAKELONG(low, high); }

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }
// A palette-index colour (0x01000000 | index), as PALETTEINDEX builds it.
constexpr COLORREF PALETTEINDEX(WORD index) { return 0x01000000u | index; }

// Integer resource names: a pointer whose value is below 0x10000.
inline LPCSTR MAKEINTRESOURCE(WORD id) { return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(id)); }
inline bool IS_INTRESOURCE(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) <= 0xFFFF; }
