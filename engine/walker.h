// The roster: the walkers of the current scene, each a record of position,
// size, motion and frame state, with its frames as device bitmaps in the
// slot's row of frameBitmaps. Slots 0 .. walkerCount - 1 are in use, newest last.
#pragma once

#include <cstdint>

#include "win16/types.h"

// A walker's species; -1 in a request stands for a random one.
enum Species : int16_t {
    Stegosaurus = 0,
    Triceratops = 1,
    TRex = 2,
    Pterosaur = 3,
};
inline constexpr int16_t RandomSpecies = -1;
inline constexpr int16_t SpeciesCount = 4;

inline constexpr int16_t MaxWalkers = 5;
inline constexpr int16_t MaxFrames = 5;

// Twelve 16-bit fields, in this order.
struct Walker {
    int16_t species{0};
    int16_t x{0};       // left edge on the screen; off the screen while entering or gone
    int16_t y{0};       // top edge
    int16_t height{0};  // of the frames, from the first one loaded
    int16_t width{0};
    int16_t dx{0};           // pixels per step; negative walks left
    int16_t dy{0};           // only the drifting Pterosaur has one
    int16_t flapHold{0};     // Pterosaurs: steps left before the next change of frame
    int16_t frameCount{0};   // frames live in this slot's row of frameBitmaps
    int16_t frame{0};        // drawn at the next step
    int16_t delayWeight{0};  // delay units spent after each drawing
    int16_t finished{0};     // 1 once the walker has left the screen for good
};
static_assert(sizeof(Walker) == 24, "a walker is twelve 16-bit fields");

struct WalkerRoster {
    Walker walkers[MaxWalkers]{};
    int16_t walkerCount{0};
    // Row s belongs to slot s; columns 0 .. frameCount - 1 hold live bitmaps,
    // the rest nothing of use (released handles are not cleared).
    HBITMAP frameBitmaps[MaxWalkers][MaxFrames]{};
};
inline WalkerRoster roster;

// The fixed set-up of each species. laneHeight is the height of the species'
// frames in the module's resources; the walker's real size comes from its frames.
struct SpeciesSetUp {
    const char* framePattern;    // "?" stands for the frame number, 1 upwards
    const char* framePattern16;  // on a 16-colour screen
    int16_t frameCount;
    int16_t laneHeight;
    int16_t speed;
    int16_t delayWeight;
};
inline constexpr SpeciesSetUp speciesTable[SpeciesCount] = {
    {"STEGF?", "STEGF?", 5, 116, 2, 100},
    {"TRICF?", "TRICF?", 4, 128, 2, 200},
    {"TREXF?", "TREXF?", 4, 179, 5, 110},
    {"PTERF?", "P16F?", 2, 170, 5, 0},
};

// AddWalker's direction: the side a walker enters at. Any value but
// EnterRight and RandomSide enters at the left.
inline constexpr int16_t EnterLeft = 0;    // walks right
inline constexpr int16_t EnterRight = 1;   // walks left, with mirrored frames
inline constexpr int16_t RandomSide = -1;  // AddWalker draws the side
// AddWalker's useLane.
inline constexpr int16_t AtRandomHeight = 0;
inline constexpr int16_t InFreeLane = 1;  // placed with FindLane; nothing added without one

// Adds one walker in slot walkerCount. species: RandomSpecies, else 0 .. 3.
// direction: EnterLeft, EnterRight or RandomSide. useLane: InFreeLane (any
// nonzero value) places it with FindLane, AtRandomHeight at a random height.
// Success shows only as walkerCount grown by one; on failure no frames are
// left loaded.
void AddWalker(int16_t species, int16_t direction, int16_t useLane);
// Releases the frames of every slot in use and empties the roster.
void ClearRoster();
// Deletes the live bitmaps of one slot and sets its frameCount to 0.
void ReleaseWalkerFrames(int16_t slot);
