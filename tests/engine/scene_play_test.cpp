// Every kind of scene, from each side, played tick by tick on the saver
// window until its last walker has finished: the screen is then black in every
// pixel (the frames' margins wiped every trail), and the face-off's
// Stegosaurus has turned and fled.
#include "support/saver_world.h"

#include "engine/scenes.h"

#include <string>
#include <vector>

namespace tarvo_test {
namespace {

struct PlayCase {
    int16_t kind;
    int16_t direction;
    platform::ColorMode mode{platform::ColorMode::Colors256};
};

class ScenePlay : public SaverWorld, public ::testing::WithParamInterface<PlayCase> {
protected:
    void SetUp() override { StartWorld({640, 480, GetParam().mode}); }
};

// Pixels of the screen that are not black, read in one copy as 24-bit colour.
int LitScreenPixels() {
    HDC screen = GetDC(0);
    HBITMAP copy = CreateCompatibleBitmap(screen, 640, 480);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, 640, 480, screen, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 640;
    info.bmiHeader.biHeight = 480;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint8_t> bits(640 * 3 * 480);
    const int16_t rows = GetDIBits(screen, copy, 0, 480, bits.data(), &info, DIB_RGB_COLORS);
    DeleteObject(copy);
    ReleaseDC(0, screen);
    EXPECT_EQ(rows, 480);
    int lit = 0;
    for (size_t i = 0; i < bits.size(); i += 3)
        if (bits[i] || bits[i + 1] || bits[i + 2]) ++lit;
    return lit;
}

TEST_P(ScenePlay, EndsOnABlackScreen) {
    const PlayCase c = GetParam();
    ASSERT_EQ(CreateSaverWindow(instance, 0), 1);
    UpdateWindow(hostState.saverWindow);
    AnimationTick();  // seeds
    // Choose the generator's state so that the scene's first draw, its
    // direction, comes out as asked; the kind is kept by a pending repeat.
    for (uint32_t seed = 1;; ++seed) {
        randomState = RandomState{seed, 0};
        if ((Chance(50) ? 1 : 0) == c.direction) {
            randomState = RandomState{seed, 0};
            break;
        }
    }
    sceneState = SceneState{c.kind, 1};
    AnimationTick();
    ASSERT_EQ(animationClock.phase, PhaseAnimate);
    const int16_t firstDx = roster.walkers[0].dx;
    bool wasLit = false;
    int ticks = 0;
    while (animationClock.phase == PhaseAnimate && ticks < 5000) {
        AnimationTick();
        if (++ticks == 150) wasLit = LitScreenPixels() > 0;
    }
    ASSERT_EQ(animationClock.phase, PhaseSetUp) << "the scene did not end in " << ticks << " ticks";
    EXPECT_TRUE(wasLit) << "something was shown";
    EXPECT_EQ(LitScreenPixels(), 0);
    if (c.kind == SceneFaceOff) {
        EXPECT_EQ(roster.walkers[0].dx, -2 * firstDx) << "the Stegosaurus turned and fled";
    }
    DestroyWindow(hostState.saverWindow);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), baselineGdiObjects);
}

std::vector<PlayCase> AllScenes() {
    std::vector<PlayCase> cases;
    for (int16_t kind = SceneCrowd; kind <= SceneFaceOff; ++kind)
        for (int16_t direction : {int16_t{0}, int16_t{1}}) cases.push_back({kind, direction});
    return cases;
}

std::string PlayName(const ::testing::TestParamInfo<PlayCase>& info) {
    return "Kind" + std::to_string(info.param.kind) + (info.param.direction == 1 ? "Leftward" : "Rightward");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScenePlay, ::testing::ValuesIn(AllScenes()), PlayName);

// The frames' black margins stay black on 16-colour and true-colour screens.
INSTANTIATE_TEST_SUITE_P(SixteenColours, ScenePlay,
                         ::testing::Values(PlayCase{SceneCrowd, 0, platform::ColorMode::Colors16},
                                           PlayCase{SceneProcession, 1, platform::ColorMode::Colors16},
                                           PlayCase{ScenePterosaurSolo, 0, platform::ColorMode::Colors16},
                                           PlayCase{SceneFaceOff, 1, platform::ColorMode::Colors16}),
                         PlayName);
INSTANTIATE_TEST_SUITE_P(TrueColour, ScenePlay,
                         ::testing::Values(PlayCase{SceneCrowd, 1, platform::ColorMode::TrueColor},
                                           PlayCase{SceneChase, 0, platform::ColorMode::TrueColor},
                                           PlayCase{ScenePterosaurFlock, 1, platform::ColorMode::TrueColor},
                                           PlayCase{SceneFaceOff, 0, platform::ColorMode::TrueColor}),
                         PlayName);

}  // namespace
}  // namespace tarvo_test
