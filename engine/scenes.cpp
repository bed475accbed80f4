// The eleven scenes: which walkers each adds, from which side, and where each
// walker starts.
#include "engine/scenes.h"

#include "engine/random.h"
#include "engine/stage.h"
#include "engine/walker.h"
#include "settings/settings_store.h"
#include "module/module_guard.h"

namespace {

inline constexpr int16_t ChaseSeriesRange = 5;  // 1 .. 5 further chases after a drawn one
inline constexpr int16_t FileGap = 25;          // a file starts 25 pixels in from its edge
inline constexpr int16_t HunterGap = 20;        // the T-Rex keeps 20 pixels behind the prey
inline constexpr int16_t PreyEdgeOffset = 5;    // the Stegosaurus of a chase or face-off
inline constexpr int16_t PreyDrop = 63;         // puts its bottom on the T-Rex's: 63 + 116 = 179
inline constexpr int16_t TRexLane = speciesTable[TRex].laneHeight;
inline constexpr int16_t TriceratopsLane = speciesTable[Triceratops].laneHeight;
inline constexpr int16_t PterosaurLane = speciesTable[Pterosaur].laneHeight;
inline constexpr int16_t FaceOffSpread = 30;
inline constexpr int16_t FlockSpacing = 190;  // between the Pterosaurs of the flock's top-up

// The single-walker scene of each species, for a chosen species.
inline constexpr int16_t soloScenes[SpeciesCount] = {SceneStegosaurusSolo, SceneTriceratopsSolo, SceneTRexSolo,
                                                     ScenePterosaurSolo};

Walker& NewestWalker() { return roster.walkers[roster.walkerCount - 1]; }

// Adds one walker; 1 when the roster grew.
int16_t Added(int16_t species, int16_t direction, int16_t useLane) {
    const int16_t before = roster.walkerCount;
    AddWalker(species, direction, useLane);
    return roster.walkerCount > before ? 1 : 0;
}

int16_t DrawDirection() { return Chance(50) ? EnterRight : EnterLeft; }

void ChooseSceneKind() {
    if (sceneState.sceneRepeats != 0) {
        sceneState.sceneRepeats = static_cast<int16_t>(sceneState.sceneRepeats - 1);
        return;
    }
    const int16_t chosen = saverSettings.fixedSpecies;
    if (chosen >= 0 && chosen < SpeciesCount) {
        sceneState.sceneKind = soloScenes[chosen];
        return;
    }
    // A draw past the last threshold keeps the previous kind.
    const int16_t r = RandomBelow(SceneDrawRange);
    for (const SceneChoice& row : sceneTable) {
        if (row.threshold > r) {
            sceneState.sceneKind = row.kind;
            break;
        }
    }
    sceneState.sceneRepeats =
        sceneState.sceneKind == SceneChase ? static_cast<int16_t>(RandomBelow(ChaseSeriesRange) + 1) : 0;
}

void BuildCrowd() {
    const int16_t count = static_cast<int16_t>(RandomBelow(MaxWalkers) + 1);
    for (int16_t i = 0; i < count; ++i) {
        AddWalker(RandomSpecies, RandomSide, InFreeLane);
    }
}

void BuildSolo(int16_t species, int16_t direction) { AddWalker(species, direction, InFreeLane); }

void BuildPterosaurSolo(int16_t direction) {
    if (Added(Pterosaur, direction, InFreeLane)) {
        NewestWalker().dy = static_cast<int16_t>(2 * (RandomBelow(3) - 1));
    }
}

void BuildHerd(int16_t species, int16_t direction) {
    for (int16_t i = 0; i < MaxWalkers; ++i) {
        AddWalker(species, direction, InFreeLane);
    }
}

// The top-up fills the slots whose lane-placed attempts failed with Pterosaurs
// at random heights; each starts 190 pixels further out than the one before,
// so that the overlapping birds string out and every one crosses and leaves.
void BuildFlock(int16_t direction) {
    BuildHerd(Pterosaur, direction);
    int16_t k = 0;
    const int16_t freeSlots = static_cast<int16_t>(MaxWalkers - roster.walkerCount);
    for (int16_t i = 0; i < freeSlots; ++i) {
        if (!Added(Pterosaur, direction, InFreeLane)) {
            continue;
        }
        Walker& bird = NewestWalker();
        bird.y = RandomBelow(static_cast<int16_t>(stage.screenHeight - PterosaurLane));
        const int16_t spread = static_cast<int16_t>(FlockSpacing * k);
        bird.x = static_cast<int16_t>(direction == EnterRight ? bird.x + spread : bird.x - spread);
        k = static_cast<int16_t>(k + 1);
    }
}

// Triceratops nose to tail at one height; a procession ends with a Stegosaurus
// at half their speed, which drops back from the first step.
void BuildFile(int16_t direction, int16_t lastIsStegosaurus) {
    const int16_t top = RandomBelow(static_cast<int16_t>(stage.screenHeight - TriceratopsLane));
    for (int16_t place = 0; place < MaxWalkers; ++place) {
        const int16_t species = lastIsStegosaurus && place == MaxWalkers - 1 ? Stegosaurus : Triceratops;
        if (!Added(species, direction, AtRandomHeight)) {
            break;
        }
        Walker& walker = NewestWalker();
        walker.y = top;
        const int16_t behind = static_cast<int16_t>(walker.width * place);
        walker.x =
            static_cast<int16_t>(direction == EnterRight ? stage.screenWidth + FileGap + behind : FileGap - behind);
        if (walker.species == Stegosaurus) {
            walker.dx = direction == EnterRight ? -1 : 1;
        }
    }
}

// The prey of a chase or face-off: a Stegosaurus just at the screen's edge.
// 1 when it was added.
int16_t AddPrey(int16_t direction, int16_t top) {
    if (!Added(Stegosaurus, direction, AtRandomHeight)) {
        return 0;
    }
    Walker& prey = NewestWalker();
    prey.y = static_cast<int16_t>(top + PreyDrop);
    prey.x = static_cast<int16_t>(direction == EnterRight ? stage.screenWidth + PreyEdgeOffset : -PreyEdgeOffset);
    return 1;
}

// 0 when the chase has to be dropped.
int16_t BuildChase(int16_t direction) {
    const int16_t top = RandomBelow(static_cast<int16_t>(stage.screenHeight - TRexLane));
    if (!AddPrey(direction, top)) {
        return 0;
    }
    Walker& prey = roster.walkers[0];
    prey.dx = static_cast<int16_t>(prey.dx >= 0 ? prey.dx + 1 : prey.dx - 1);
    if (!Added(TRex, direction, AtRandomHeight)) {
        return 0;
    }
    Walker& hunter = roster.walkers[1];
    hunter.y = top;
    hunter.dx = prey.dx;
    // From the left the T-Rex keeps HunterGap behind the prey's tail. From the
    // right it starts from the prey's width plus its own past the edge, not from
    // the prey's x: 414 pixels behind on a 640-pixel screen. Kept on purpose; the
    // chase from the right opens with the hunter far behind.
    hunter.x = static_cast<int16_t>(direction == EnterRight ? prey.width + hunter.width + stage.screenWidth + HunterGap
                                                            : prey.x - hunter.width - HunterGap);
    return 1;
}

// 0 when the face-off has to be dropped.
int16_t BuildFaceOff(int16_t direction) {
    const int16_t top = RandomBelow(static_cast<int16_t>(stage.screenHeight - TRexLane));
    if (!AddPrey(direction, top)) {
        return 0;
    }
    if (!Added(TRex, direction == EnterRight ? EnterLeft : EnterRight, AtRandomHeight)) {
        return 0;
    }
    const Walker& prey = roster.walkers[0];
    Walker& hunter = roster.walkers[1];
    hunter.y = top;
    hunter.dx = static_cast<int16_t>(-prey.dx);
    if (direction == EnterLeft) {
        hunter.x = static_cast<int16_t>(stage.screenWidth + RandomBelow(FaceOffSpread));
    } else {
        hunter.x = static_cast<int16_t>(hunter.x - RandomBelow(FaceOffSpread));
    }
    return 1;
}

// Builds the scene of sceneKind; 0 when a chase or face-off had to be dropped.
int16_t BuildScene() {
    const int16_t kind = sceneState.sceneKind;
    if (kind < SceneTriceratopsFile || kind > SceneFaceOff) {
        BuildCrowd();
        return 1;
    }
    const int16_t direction = DrawDirection();
    switch (kind) {
    case SceneTriceratopsFile: BuildFile(direction, 0); break;
    case SceneChase: return BuildChase(direction);
    case SceneStegosaurusHerd: BuildHerd(Stegosaurus, direction); break;
    case ScenePterosaurFlock: BuildFlock(direction); break;
    case SceneProcession: BuildFile(direction, 1); break;
    case ScenePterosaurSolo: BuildPterosaurSolo(direction); break;
    case SceneTriceratopsSolo: BuildSolo(Triceratops, direction); break;
    case SceneTRexSolo: BuildSolo(TRex, direction); break;
    case SceneStegosaurusSolo: BuildSolo(Stegosaurus, direction); break;
    case SceneFaceOff: return BuildFaceOff(direction);
    default: break;
    }
    return 1;
}

}  // namespace

int16_t SetUpScene() {
    ClearRoster();
    ChooseSceneKind();
    // A chase or face-off without both walkers is dropped; its Stegosaurus
    // stays in the roster, never stepped, until the next scene clears it.
    if (!BuildScene() || roster.walkerCount == 0) {
        sceneState.sceneRepeats = 0;
        return 0;
    }
    return 1;
}
