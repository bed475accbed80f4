// A long run of the real saver on the headless screen in 640 x 480 x 256, in
// virtual time: after each scene's last walker has finished, every pixel of the
// screen is black again (no trail, nothing left over), walkers enter and leave
// at the edges, and the run ends on a key with nothing left allocated.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/scene_view.h"
#include "host/module_entry.h"
#include "module/module_identity.h"
#include "platform/forwarding_backend.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/screenshot.h"
#include "platform/testing.h"

namespace {

// Wraps the headless backend and looks at the saver between messages.
class WatchingBackend final : public platform::ForwardingBackend {
public:
    // The headless backend is made here and handed to the base class, so Inner() is that same
    // object for the whole run.
    explicit WatchingBackend(const platform::HeadlessOptions& options)
        : ForwardingBackend(std::make_unique<platform::HeadlessBackend>(options)) {}

    // The cast holds because the constructor gives the base nothing but a HeadlessBackend; a
    // different inner backend there would break it.
    platform::HeadlessBackend& Headless() { return static_cast<platform::HeadlessBackend&>(Inner()); }

    // Keeps the latest screen description before passing it on, because the pixels are counted
    // later, from AfterDispatch. Through bits, LitPixels reads the memory as it stands at the time
    // of the count.
    void Present(const platform::ScreenPixels& screen, const RECT& dirty) override {
        m_screen = screen;
        ForwardingBackend::Present(screen, dirty);
    }
    void AfterDispatch() override {
        ForwardingBackend::AfterDispatch();
        Observe();
    }

    int scenesStarted{0};
    int scenesChecked{0};
    int litPixelsAfterScenes{0};
    int badEntries{0};
    int badExits{0};
    std::map<int16_t, int> kinds;
    std::string firstFault;
    std::filesystem::path shots;  // where the screenshots go

private:
    void Fault(const std::string& text) {
        if (firstFault.empty()) firstFault = text;
    }

    // Every pixel black, as a person would see it.
    int LitPixels() const {
        // Nothing presented yet gives -1, which Observe treats as a fault, since it accepts only 0
        // as black.
        if (m_screen.bits == nullptr) return -1;
        int lit = 0;
        for (int16_t y = 0; y < m_screen.height; ++y) {
            const uint8_t* row = m_screen.bits + static_cast<ptrdiff_t>(y) * m_screen.stride;
            for (int16_t x = 0; x < m_screen.width; ++x) {
                // Colour is judged through the palette, so a pixel of any index counts as black
                // when its entry is 0, 0, 0.
                const platform::PaletteColor& c = m_screen.palette[row[x]];
                if (c.r || c.g || c.b) ++lit;
            }
        }
        return lit;
    }

    void Observe() {
        const SceneView scene = ViewScene();
        const int16_t phase = scene.phase;
        if (phase == PhaseAnimate && m_lastPhase != PhaseAnimate) StartScene(scene);
        if (phase == PhaseAnimate) CheckExits(scene);
        if (m_lastPhase == PhaseAnimate && phase == PhaseSetUp) {
            CheckExits(scene);
            ++scenesChecked;
            const int lit = LitPixels();
            if (lit != 0) {
                ++litPixelsAfterScenes;
                Fault("scene " + std::to_string(scenesStarted) + " (kind " + std::to_string(scene.sceneKind) +
                      ") left " + std::to_string(lit) + " pixels lit");
                platform::SaveScreenshot((shots / "leftover.png").c_str());
            }
        }
        m_lastPhase = phase;
    }

    // New walkers start wholly off the screen, except where a scene places them
    // (a rightward file's first Triceratops at 25, the prey at -5).
    void StartScene(const SceneView& scene) {
        ++scenesStarted;
        ++kinds[scene.sceneKind];
        for (int16_t s = 0; s < MaxWalkers; ++s) m_finished[s] = 0;
        for (int16_t s = 0; s < scene.walkerCount; ++s) {
            const Walker& w = scene.walkers[s];
            const bool offLeft = w.x + w.width <= 0 && w.dx > 0;
            const bool offRight = w.x >= 640 && w.dx < 0;
            const bool placed = (scene.sceneKind == SceneTriceratopsFile || scene.sceneKind == SceneProcession)
                                    ? (s == 0 && w.x == 25)
                                    : (s == 0 && w.x == -5 && w.species == Stegosaurus);
            if (!offLeft && !offRight && !placed) {
                ++badEntries;
                Fault("walker " + std::to_string(s) + " of kind " + std::to_string(scene.sceneKind) + " starts at " +
                      std::to_string(w.x));
            }
        }
    }

    // A walker finishes wholly past the far edge, in its own direction.
    void CheckExits(const SceneView& scene) {
        for (int16_t s = 0; s < scene.walkerCount; ++s) {
            const Walker& w = scene.walkers[s];
            // Each walker is judged once, at the first look that finds it finished.
            if (!w.finished || m_finished[s]) continue;
            m_finished[s] = 1;
            // One pixel stricter than the entry test: at width 50, -50 fails and -51 passes; on
            // the right, 640 fails and 641 passes.
            const bool leftLeft = w.dx < 0 && w.x < -w.width;
            const bool leftRight = w.dx > 0 && w.x > 640;
            if (!leftLeft && !leftRight) {
                ++badExits;
                Fault("walker " + std::to_string(s) + " finished at " + std::to_string(w.x));
            }
        }
    }

    platform::ScreenPixels m_screen{};
    // -1 means no phase seen yet, so a first look that finds PhaseAnimate still starts a scene.
    int16_t m_lastPhase{-1};
    int16_t m_finished[MaxWalkers]{};
};

TEST(SaverRun, TwentyMinutesOfScenesEachEndingOnABlackScreen) {
    platform::HeadlessOptions options;
    options.screen = {640, 480, platform::ColorMode::Colors256};
    options.calendarStartSeconds = 1'700'000'000u;
    options.timeLimitMillis = 25 * 60 * 1000;
    auto backend = std::make_unique<WatchingBackend>(options);
    WatchingBackend* watcher = backend.get();
    // The screenshots go to a folder of this run's own, kept only when a scene failed.
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvo-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path shots = pattern;
    watcher->shots = shots;
    std::string script;
    for (int minute : {1, 4, 9, 15}) {
        script += "at " + std::to_string(minute * 60000 + 7000) + " screenshot " +
                  (shots / ("minute" + std::to_string(minute) + ".png")).string() + "\n";
    }
    script += "at " + std::to_string(20 * 60 * 1000) + " key space\n";
    std::string error;
    ASSERT_TRUE(watcher->Headless().AddScript(script, error)) << error;
    ASSERT_TRUE(platform::Start(std::move(backend)));

    const int16_t exitCode = platform::RunModule(tarvoModule, WinMain, "/s");
    EXPECT_STREQ(platform::LastRunError(), "");
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(platform::testing::LiveGdiObjects(), 0) << "frames and palette released";
    EXPECT_EQ(platform::testing::LiveDeviceContexts(), 0);
    EXPECT_EQ(platform::testing::LiveProcInstances(), 0);

    EXPECT_GE(watcher->scenesChecked, 30);
    EXPECT_EQ(watcher->litPixelsAfterScenes, 0) << watcher->firstFault;
    EXPECT_EQ(watcher->badEntries, 0) << watcher->firstFault;
    EXPECT_EQ(watcher->badExits, 0) << watcher->firstFault;
    std::string seen;
    for (const auto& [kind, count] : watcher->kinds) seen += std::to_string(kind) + ":" + std::to_string(count) + " ";
    std::printf("scenes %d, kinds %s\n", watcher->scenesStarted, seen.c_str());
    EXPECT_GE(watcher->kinds.size(), 4u) << seen;
    const bool clean = watcher->firstFault.empty();
    platform::Stop();
    if (clean) {
        std::filesystem::remove_all(shots);
    } else {
        std::printf("screenshots in %s\n", shots.c_str());
    }
}

}  // namespace
