// Frame loading: turns the module's "BIN" frame resources into device bitmaps in
// a roster slot, builds and realises the saver's palette from the first frame
// loaded while it is dirty, and mirrors a slot's frames for leftward walkers.
#pragma once

#include <cstdint>

#include "assets/frame_codec_format.h"
#include "win16/types.h"

struct BITMAPINFOHEADER;

// Room for a frame's resource name: the species' pattern with its digit.
inline constexpr int16_t FrameNameCapacity = 16;

struct FrameAssets {
    // The saver's logical palette: made by the first frame loaded while
    // paletteDirty is set, replaced the next time, deleted when the saver window
    // goes away (the animation clock's teardown).
    HPALETTE savedPalette{0};
    // Nonzero: the next LoadFrameSet builds a new savedPalette from its first
    // frame. Set again when another window has changed the system palette.
    int16_t paletteDirty{1};
    // Scratch in which LoadFrameSet builds each frame's resource name.
    char frameName[FrameNameCapacity]{};
};
inline FrameAssets frameAssets;

// Gives the palette and its dirty flag their initial values, as a new
// instance's data segment would hold them; deletes nothing.
void ResetFrameAssets();

// Loads frames 1 .. count of pattern ("TREXF?": the "?" becomes the digit, or the
// digit is appended when there is none) into roster slot 0 .. 4, releasing the
// slot's old frames first. 1 when all count (1 .. MaxFrames) frames loaded; else
// 0, with the frames loaded so far released and the slot's frameCount 0.
int16_t LoadFrameSet(int16_t slot, int16_t count, const char* pattern);

// Expands resource name of type "BIN" into a device bitmap made with savedPalette
// selected; when rebuildPalette is nonzero the frame's colour table first becomes
// the new savedPalette and is realised on the screen. 0 on any failure, with
// everything it obtained released.
HBITMAP LoadFrame(const char* name, int16_t rebuildPalette);

// The packed frame of a loaded resource of resourceBytes bytes: one block of global
// memory holding the info header, the colour table and the pixel rows. 0 when
// there is no memory, the stream does not expand, or the frame file's header does
// not fit what was expanded (nothing past it is read).
HGLOBAL UnpackFrame(HGLOBAL resource, DWORD resourceBytes);

// A logical palette of the packed frame's colour table; 0 when it has none or the
// palette cannot be made.
HPALETTE BuildFramePalette(HGLOBAL packed);

// A device bitmap in the screen's format from the packed frame, its colours
// matched to palette (selected into the screen's context while it is made) unless
// that is 0. 0 on failure.
HBITMAP MakeFrameBitmap(HGLOBAL packed, HPALETTE palette);

// Entries in the frame's colour table: biClrUsed when nonzero, else by depth.
uint16_t FrameColorCount(const BITMAPINFOHEADER* header);

// Mirrors every frame of the slot in place, left to right. 1 when all are done
// (at once for a slot without frames), 0 at the first failure: the frames before
// it stay mirrored, the rest as they were.
int16_t MirrorFrameSet(int16_t slot);
int16_t MirrorFrame(int16_t slot, int16_t index);
