// The scene director: empties the roster, chooses what crosses the screen next
// and places its walkers at their start positions and speeds.
#pragma once

#include <cstdint>

enum SceneKind : int16_t {
    SceneCrowd = 0,
    SceneTriceratopsFile = 1,
    SceneChase = 2,
    SceneStegosaurusHerd = 3,
    ScenePterosaurFlock = 4,
    SceneProcession = 5,
    ScenePterosaurSolo = 6,
    SceneTriceratopsSolo = 7,
    SceneTRexSolo = 8,
    SceneStegosaurusSolo = 9,
    SceneFaceOff = 10,
};

// A weighted draw r = RandomBelow(SceneDrawRange) picks the first row whose
// threshold is greater than r; 108 .. 110 match none and repeat the last kind.
struct SceneChoice {
    int16_t threshold;
    int16_t kind;
};
inline constexpr int16_t SceneDrawRange = 111;
inline constexpr SceneChoice sceneTable[] = {
    // clang-format off
    {80, SceneCrowd},           {84, SceneChase},          {88, SceneStegosaurusHerd},
    {92, ScenePterosaurFlock},  {94, SceneTriceratopsFile}, {102, ScenePterosaurSolo},
    {104, SceneProcession},     {105, SceneTRexSolo},      {106, SceneStegosaurusSolo},
    {107, SceneTriceratopsSolo}, {108, SceneFaceOff},
    // clang-format on
};

struct SceneState {
    int16_t sceneKind{SceneCrowd};  // kept from one scene to the next
    int16_t sceneRepeats{0};        // further scenes of this kind without a draw
};
inline SceneState sceneState;

// Builds the next scene: 1 when it has walkers to animate, else 0 (the next
// tick tries again).
int16_t SetUpScene();
