// Style bits of windows, window classes, dialogs and the standard controls, with
// the numeric values of the 16-bit platform. Dialog templates carry these bits as
// they are, and the resource compiler knows every name here.
#pragma once

#include <cstdint>

#include "win16/types.h"

// Window styles (the high word is shared by every window, the low word belongs
// to the window's class: a control's own styles, or the minimise/maximise boxes
// of a top-level window, which reuse the WS_GROUP and WS_TABSTOP bits).
inline constexpr uint32_t WS_OVERLAPPED = 0x00000000;
inline constexpr uint32_t WS_POPUP = 0x80000000;
inline constexpr uint32_t WS_CHILD = 0x40000000;
inline constexpr uint32_t WS_MINIMIZE = 0x20000000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
inline constexpr uint32_t WS_DISABLED = 0x08000000;
inline constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000;
inline constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr uint32_t WS_MAXIMIZE = 0x01000000;
inline constexpr uint32_t WS_CAPTION = 0x00C00000;  // WS_BORDER | WS_DLGFRAME
inline constexpr uint32_t WS_BORDER = 0x00800000;
inline constexpr uint32_t WS_DLGFRAME = 0x00400000;
inline constexpr uint32_t WS_VSCROLL = 0x00200000;
inline constexpr uint32_t WS_HSCROLL = 0x00100000;
inline constexpr uint32_t WS_SYSMENU = 0x00080000;
inline constexpr uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr uint32_t WS_GROUP = 0x00020000;
inline constexpr uint32_t WS_TABSTOP = 0x00010000;
inline constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;

inline constexpr uint32_t WS_TILED = WS_OVERLAPPED;
inline constexpr uint32_t WS_ICONIC = WS_MINIMIZE;
inline constexpr uint32_t WS_SIZEBOX = WS_THICKFRAME;
inline constexpr uint32_t WS_CHILDWINDOW = WS_CHILD;
inline constexpr uint32_t WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr uint32_t WS_TILEDWINDOW = WS_OVERLAPPEDWINDOW;
inline constexpr uint32_t WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Extended window styles (CreateWindowEx).
inline constexpr uint32_t WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr uint32_t WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr uint32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr uint32_t WS_EX_ACCEPTFILES = 0x00000010;
inline constexpr uint32_t WS_EX_TRANSPARENT = 0x00000020;

// Class styles (WNDCLASS::style).
inline constexpr uint32_t CS_VREDRAW = 0x0001;
inline constexpr uint32_t CS_HREDRAW = 0x0002;
inline constexpr uint32_t CS_KEYCVTWINDOW = 0x0004;
inline constexpr uint32_t CS_DBLCLKS = 0x0008;
inline constexpr uint32_t CS_OWNDC = 0x0020;
inline constexpr uint32_t CS_CLASSDC = 0x0040;
inline constexpr uint32_t CS_PARENTDC = 0x0080;
inline constexpr uint32_t CS_NOKEYCVT = 0x0100;
inline constexpr uint32_t CS_NOCLOSE = 0x0200;
inline constexpr uint32_t CS_SAVEBITS = 0x0800;
inline constexpr uint32_t CS_BYTEALIGNCLIENT = 0x1000;
inline constexpr uint32_t CS_BYTEALIGNWINDOW = 0x2000;
inline constexpr uint32_t CS_GLOBALCLASS = 0x4000;

// Dialog styles (the low word of a dialog template's style).
inline constexpr uint32_t DS_ABSALIGN = 0x0001;
inline constexpr uint32_t DS_SYSMODAL = 0x0002;
inline constexpr uint32_t DS_LOCALEDIT = 0x0020;
inline constexpr uint32_t DS_SETFONT = 0x0040;
inline constexpr uint32_t DS_MODALFRAME = 0x0080;
inline constexpr uint32_t DS_NOIDLEMSG = 0x0100;

// Button styles. The low four bits are the button's kind, not flags.
inline constexpr uint32_t BS_PUSHBUTTON = 0x0000;
inline constexpr uint32_t BS_DEFPUSHBUTTON = 0x0001;
inline constexpr uint32_t BS_CHECKBOX = 0x0002;
inline constexpr uint32_t BS_AUTOCHECKBOX = 0x0003;
inline constexpr uint32_t BS_RADIOBUTTON = 0x0004;
inline constexpr uint32_t BS_3STATE = 0x0005;
inline constexpr uint32_t BS_AUTO3STATE = 0x0006;
inline constexpr uint32_t BS_GROUPBOX = 0x0007;
inline constexpr uint32_t BS_USERBUTTON = 0x0008;
inline constexpr uint32_t BS_AUTORADIOBUTTON = 0x0009;
inline constexpr uint32_t BS_OWNERDRAW = 0x000B;
inline constexpr uint32_t BS_TYPEMASK = 0x000F;  // the kind bits of a button style
inline constexpr uint32_t BS_LEFTTEXT = 0x0020;

// Static styles. The low four bits are the static's kind, not flags.
inline constexpr uint32_t SS_LEFT = 0x0000;
inline constexpr uint32_t SS_CENTER = 0x0001;
inline constexpr uint32_t SS_RIGHT = 0x0002;
inline constexpr uint32_t SS_ICON = 0x0003;
inline constexpr uint32_t SS_BLACKRECT = 0x0004;
inline constexpr uint32_t SS_GRAYRECT = 0x0005;
inline constexpr uint32_t SS_WHITERECT = 0x0006;
inline constexpr uint32_t SS_BLACKFRAME = 0x0007;
inline constexpr uint32_t SS_GRAYFRAME = 0x0008;
inline constexpr uint32_t SS_WHITEFRAME = 0x0009;
inline constexpr uint32_t SS_USERITEM = 0x000A;
inline constexpr uint32_t SS_SIMPLE = 0x000B;
inline constexpr uint32_t SS_LEFTNOWORDWRAP = 0x000C;
inline constexpr uint32_t SS_TYPEMASK = 0x000F;  // the kind bits of a static style
inline constexpr uint32_t SS_NOPREFIX = 0x0080;

// Edit styles.
inline constexpr uint32_t ES_LEFT = 0x0000;
inline constexpr uint32_t ES_CENTER = 0x0001;
inline constexpr uint32_t ES_RIGHT = 0x0002;
inline constexpr uint32_t ES_MULTILINE = 0x0004;
inline constexpr uint32_t ES_UPPERCASE = 0x0008;
inline constexpr uint32_t ES_LOWERCASE = 0x0010;
inline constexpr uint32_t ES_PASSWORD = 0x0020;
inline constexpr uint32_t ES_AUTOVSCROLL = 0x0040;
inline constexpr uint32_t ES_AUTOHSCROLL = 0x0080;
inline constexpr uint32_t ES_NOHIDESEL = 0x0100;
inline constexpr uint32_t ES_OEMCONVERT = 0x0400;
inline constexpr uint32_t ES_READONLY = 0x0800;
inline constexpr uint32_t ES_WANTRETURN = 0x1000;

// List box styles.
inline constexpr uint32_t LBS_NOTIFY = 0x0001;
inline constexpr uint32_t LBS_SORT = 0x0002;
inline constexpr uint32_t LBS_NOREDRAW = 0x0004;
inline constexpr uint32_t LBS_MULTIPLESEL = 0x0008;
inline constexpr uint32_t LBS_OWNERDRAWFIXED = 0x0010;
inline constexpr uint32_t LBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr uint32_t LBS_HASSTRINGS = 0x0040;
inline constexpr uint32_t LBS_USETABSTOPS = 0x0080;
inline constexpr uint32_t LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr uint32_t LBS_MULTICOLUMN = 0x0200;
inline constexpr uint32_t LBS_WANTKEYBOARDINPUT = 0x0400;
inline constexpr uint32_t LBS_EXTENDEDSEL = 0x0800;
inline constexpr uint32_t LBS_DISABLENOSCROLL = 0x1000;
inline constexpr uint32_t LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

// Combo box styles. The low two bits are the combo box's kind.
inline constexpr uint32_t CBS_SIMPLE = 0x0001;
inline constexpr uint32_t CBS_DROPDOWN = 0x0002;
inline constexpr uint32_t CBS_DROPDOWNLIST = 0x0003;
inline constexpr uint32_t CBS_OWNERDRAWFIXED = 0x0010;
inline constexpr uint32_t CBS_OWNERDRAWVARIABLE = 0x0020;
inline constexpr uint32_t CBS_AUTOHSCROLL = 0x0040;
inline constexpr uint32_t CBS_OEMCONVERT = 0x0080;
inline constexpr uint32_t CBS_SORT = 0x0100;
inline constexpr uint32_t CBS_HASSTRINGS = 0x0200;
inline constexpr uint32_t CBS_NOINTEGRALHEIGHT = 0x0400;
inline constexpr uint32_t CBS_DISABLENOSCROLL = 0x0800;

// Scroll bar control styles.
inline constexpr uint32_t SBS_HORZ = 0x0000;
inline constexpr uint32_t SBS_VERT = 0x0001;
inline constexpr uint32_t SBS_TOPALIGN = 0x0002;
inline constexpr uint32_t SBS_LEFTALIGN = 0x0002;
inline constexpr uint32_t SBS_BOTTOMALIGN = 0x0004;
inline constexpr uint32_t SBS_RIGHTALIGN = 0x0004;
inline constexpr uint32_t SBS_SIZEBOXTOPLEFTALIGN = 0x0002;
inline constexpr uint32_t SBS_SIZEBOXBOTTOMRIGHTALIGN = 0x0004;
inline constexpr uint32_t SBS_SIZEBOX = 0x0008;
