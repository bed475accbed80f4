// The screen shown as tiles, against a compositor in the test's process that
// either holds each buffer while it shows it or copies it at once: what it
// shows is the screen pixel for pixel, black tiles hold no buffer, and free
// buffers give their memory back.
#include "backend/wayland/tiled_surface.h"
#include "backend/wayland/shm_buffer.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <wayland-client.h>

#include "fake_compositor.h"
#include "viewporter-client.h"

namespace platform::wayland {
namespace {

using fake::FakeCompositor;

// A screen whose width and height are no multiple of the tile size, so that
// the last column and row of tiles are cut; each pixel 2 x 2 logical pixels.
constexpr int Width = 100;
constexpr int Height = 70;
constexpr int Scale = 2;
constexpr int TileWidth = TiledSurface::TileWidth;
constexpr int TileHeight = TiledSurface::TileHeight;

class TiledSurfaceTest : public ::testing::TestWithParam<FakeCompositor::Buffers> {
protected:
    void SetUp() override {
        display = wl_display_connect_to_fd(compositor.ClientFd());
        ASSERT_NE(display, nullptr);
        registry = wl_display_get_registry(display);
        static const wl_registry_listener listener = {
            [](void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
                Globals& g = *static_cast<Globals*>(data);
                const std::string which = interface;
                if (which == wl_compositor_interface.name)
                    g.compositor =
                        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
                else if (which == wl_subcompositor_interface.name)
                    g.subcompositor = static_cast<wl_subcompositor*>(
                        wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
                else if (which == wl_shm_interface.name)
                    g.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
                else if (which == wp_viewporter_interface.name)
                    g.viewporter =
                        static_cast<wp_viewporter*>(wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
            },
            [](void*, wl_registry*, uint32_t) {},
        };
        wl_registry_add_listener(registry, &listener, &globals);
        Pump();
        ASSERT_TRUE(globals.compositor && globals.subcompositor && globals.shm && globals.viewporter);
        globals.compositorVersion = 4;
        surface = wl_compositor_create_surface(globals.compositor);
        viewport = wp_viewporter_get_viewport(globals.viewporter, surface);
        wp_viewport_set_destination(viewport, Width * Scale, Height * Scale);
        ASSERT_TRUE(tiles.Open(globals, surface, RECT{0, 0, Width, Height}, Scale));
        tiles.OnRelease([this] {
            if (tiles.HasWork()) tiles.Show(Screen(), palette);
        });
        // Black, and a colour for every other index.
        for (int i = 1; i < 256; ++i)
            colours[i] =
                PaletteColor{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)};
        palette.Build(colours, XrgbFormat());
    }

    void TearDown() override {
        tiles.Close();
        if (viewport) wp_viewport_destroy(viewport);
        if (surface) wl_surface_destroy(surface);
        if (globals.viewporter) wp_viewporter_destroy(globals.viewporter);
        if (globals.subcompositor) wl_subcompositor_destroy(globals.subcompositor);
        if (globals.compositor) wl_compositor_destroy(globals.compositor);
        if (globals.shm) wl_shm_destroy(globals.shm);
        if (registry) wl_registry_destroy(registry);
        if (display) {
            Pump();
            wl_display_disconnect(display);
        }
    }

    // Requests to the compositor and its answers back, until both are quiet.
    void Pump() {
        for (int i = 0; i < 4; ++i) {
            wl_display_flush(display);
            compositor.Dispatch();
            while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
            pollfd readable{wl_display_get_fd(display), POLLIN, 0};
            if (poll(&readable, 1, 0) > 0)
                wl_display_read_events(display);
            else
                wl_display_cancel_read(display);
            wl_display_dispatch_pending(display);
        }
    }

    ScreenPixels Screen() {
        ScreenPixels screen;
        screen.width = Width;
        screen.height = Height;
        screen.mode = ColorMode::Colors256;
        screen.bits = bits.data();
        screen.stride = Width;
        screen.palette = colours;
        return screen;
    }

    void Fill(int left, int top, int right, int bottom, uint8_t index) {
        for (int y = top; y < bottom; ++y)
            std::memset(&bits[static_cast<size_t>(y * Width + left)], index, right - left);
    }

    // Draws `index` over the rectangle, tells the tiles and shows them.
    void Draw(int left, int top, int right, int bottom, uint8_t index) {
        Fill(left, top, right, bottom, index);
        tiles.Changed(RECT{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
                           static_cast<int16_t>(bottom)});
        tiles.Show(Screen(), palette);
    }

    // Each screen pixel as Scale x Scale pixels of its colour.
    std::vector<uint32_t> Expected() const {
        std::vector<uint32_t> picture(static_cast<size_t>(Width * Scale * Height * Scale));
        for (int y = 0; y < Height * Scale; ++y)
            for (int x = 0; x < Width * Scale; ++x)
                picture[static_cast<size_t>(y * Width * Scale + x)] =
                    palette.device[bits[static_cast<size_t>((y / Scale) * Width + x / Scale)]];
        return picture;
    }

    // The number of pixels the compositor shows otherwise than the screen has them.
    int Wrong() const {
        const std::vector<uint32_t> shown = compositor.Picture(Width * Scale, Height * Scale);
        const std::vector<uint32_t> expected = Expected();
        int wrong = 0;
        for (size_t i = 0; i < shown.size(); ++i) wrong += shown[i] != expected[i];
        return wrong;
    }

    // Tiles with a pixel that is not black.
    size_t LitTiles() const {
        size_t lit = 0;
        for (int row = 0; row * TileHeight < Height; ++row)
            for (int column = 0; column * TileWidth < Width; ++column) {
                bool any = false;
                for (int y = row * TileHeight; y < std::min((row + 1) * TileHeight, Height); ++y)
                    for (int x = column * TileWidth; x < std::min((column + 1) * TileWidth, Width); ++x)
                        any |= bits[static_cast<size_t>(y * Width + x)] != 0;
                lit += any;
            }
        return lit;
    }

    bool Holds() const { return GetParam() == FakeCompositor::Buffers::HeldWhileShown; }

    FakeCompositor compositor{GetParam()};
    wl_display* display{nullptr};
    wl_registry* registry{nullptr};
    Globals globals;
    wl_surface* surface{nullptr};
    wp_viewport* viewport{nullptr};
    TiledSurface tiles;
    std::vector<uint8_t> bits = std::vector<uint8_t>(static_cast<size_t>(Width * Height), 0);
    PaletteColor colours[256]{};
    desktop::PaletteMap palette;
};

TEST_P(TiledSurfaceTest, ABlackScreenShowsBlackWithNoTile) {
    tiles.Show(Screen(), palette);
    Pump();
    EXPECT_EQ(Wrong(), 0);
    EXPECT_EQ(compositor.ShownSubsurfaces(), 0u);
    EXPECT_EQ(tiles.BuffersInUse(), 0u);
    EXPECT_FALSE(tiles.HasWork());
}

TEST_P(TiledSurfaceTest, TheBlackCoversAWholeFullHdOutput) {
    // The saver's 960 x 540 enlarged twice: far enough for the renderer's
    // rounding to matter.
    tiles.Close();
    wp_viewport_set_destination(viewport, 1920, 1080);
    ASSERT_TRUE(tiles.Open(globals, surface, RECT{0, 0, 960, 540}, 2));
    std::vector<uint8_t> black(static_cast<size_t>(960 * 540), 0);
    ScreenPixels screen = Screen();
    screen.width = 960;
    screen.height = 540;
    screen.bits = black.data();
    screen.stride = 960;
    tiles.Show(screen, palette);
    Pump();
    const std::vector<uint32_t> shown = compositor.Picture(1920, 1080);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 0u), 1920 * 1080);
}

TEST_P(TiledSurfaceTest, LitPixelsShowWhereTheScreenHasThemUpToTheCutEdges) {
    Fill(0, 0, 3, 2, 9);                              // the top-left corner
    Fill(31, 31, 33, 33, 40);                         // across four tiles
    Fill(Width - 3, Height - 2, Width, Height, 200);  // the cut corner tile
    Fill(60, 10, 61, 60, 77);                         // a line down through two rows
    tiles.Invalidate();
    tiles.Show(Screen(), palette);
    Pump();
    EXPECT_EQ(Wrong(), 0);
    EXPECT_EQ(compositor.ShownSubsurfaces(), LitTiles());
    EXPECT_EQ(tiles.BuffersInUse(), LitTiles());
    EXPECT_EQ(compositor.HeldBuffers(), Holds() ? LitTiles() + 1 : 0u) << "the tiles and the black pixel";
}

TEST_P(TiledSurfaceTest, AWalkerAcrossTheScreenLeavesNoTrailAndHoldsOnlyItsTiles) {
    tiles.Show(Screen(), palette);
    Pump();
    for (int x = -20; x < Width; x += 3) {
        SCOPED_TRACE(x);
        const std::vector<uint32_t> before = Expected();
        // The walker's black margin erases where it was.
        const int left = std::max(0, x), right = std::min(Width, x + 20);
        Fill(std::max(0, x - 3), 20, right, 45, 0);
        if (left < right) Fill(left, 24, right, 41, static_cast<uint8_t>(1 + (x + 20) % 250));
        tiles.Changed(RECT{static_cast<int16_t>(std::max(0, x - 3)), 20, static_cast<int16_t>(right), 45});
        tiles.Show(Screen(), palette);
        // Until the compositor takes the new picture it shows the last one:
        // nothing it reads was drawn over.
        if (Holds()) {
            ASSERT_EQ(compositor.Picture(Width * Scale, Height * Scale), before);
        }
        Pump();
        ASSERT_EQ(Wrong(), 0);
        EXPECT_EQ(compositor.ShownSubsurfaces(), LitTiles());
        // Those shown; the ones they replaced are back and free.
        EXPECT_EQ(tiles.BuffersInUse(), LitTiles());
        EXPECT_FALSE(tiles.HasWork());
    }
}

TEST_P(TiledSurfaceTest, ATileChangedTwiceBeforeTheCompositorAnswersShowsItsLastPicture) {
    Draw(40, 40, 50, 50, 5);
    Draw(40, 40, 50, 50, 6);
    Draw(40, 40, 50, 50, 7);
    Pump();
    EXPECT_EQ(Wrong(), 0);
    EXPECT_FALSE(tiles.HasWork());
    EXPECT_LE(tiles.BuffersInUse(), 2u * LitTiles());
}

TEST_P(TiledSurfaceTest, ChangesInPartOfALitTileKeepTheRestOfIt) {
    // Every buffer held another picture before, so that nothing the tile
    // shows can come from what its new buffer had.
    Draw(0, 0, Width, Height, 8);
    Pump();
    Draw(0, 0, Width, Height, 0);
    Pump();
    Draw(32, 0, 64, 32, 20);
    Pump();
    ASSERT_EQ(Wrong(), 0);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Two spots apart in the same tile, the second while the first may
        // still wait for the compositor.
        Draw(34 + i, 3, 36 + i, 5, static_cast<uint8_t>(30 + i));
        Draw(60, 20 + i, 62, 21 + i, static_cast<uint8_t>(90 + i));
        Pump();
        ASSERT_EQ(Wrong(), 0);
        EXPECT_FALSE(tiles.HasWork());
    }
    // Black again half by half: it shows until its last lit pixel goes.
    Draw(32, 0, 64, 16, 0);
    Pump();
    EXPECT_EQ(Wrong(), 0);
    EXPECT_EQ(compositor.ShownSubsurfaces(), 1u);
    Draw(32, 16, 64, 32, 0);
    Pump();
    EXPECT_EQ(Wrong(), 0);
    EXPECT_EQ(compositor.ShownSubsurfaces(), 0u);
}

TEST_P(TiledSurfaceTest, APaletteThatTurnsAColourBlackHidesItsTiles) {
    Draw(0, 0, Width, 10, 3);
    Draw(0, 50, 10, 60, 4);
    Pump();
    ASSERT_EQ(Wrong(), 0);
    colours[3] = PaletteColor{0, 0, 0};
    colours[4] = PaletteColor{1, 2, 3};
    palette.Build(colours, XrgbFormat());
    tiles.Invalidate();
    tiles.Show(Screen(), palette);
    Pump();
    EXPECT_EQ(Wrong(), 0);
    EXPECT_EQ(compositor.ShownSubsurfaces(), 1u) << "only the tile of the colour still lit";
}

TEST_P(TiledSurfaceTest, FreeBuffersGiveTheirMemoryBackAfterAFewShows) {
    Draw(0, 0, Width, Height, 8);
    Pump();
    Draw(0, 0, Width, Height, 0);
    Pump();
    EXPECT_EQ(Wrong(), 0);
    EXPECT_EQ(compositor.ShownSubsurfaces(), 0u);
    EXPECT_EQ(tiles.BuffersInUse(), 0u);
    EXPECT_GT(tiles.FreeWithMemory(), 0u) << "kept for the next lit tiles a while";
    for (int i = 0; i < 10; ++i) tiles.Show(Screen(), palette);
    EXPECT_EQ(tiles.FreeWithMemory(), 0u);
    // And lit again, in pages that read as zeros: still the screen's pixels.
    Draw(10, 10, 90, 60, 123);
    Pump();
    EXPECT_EQ(Wrong(), 0);
}

INSTANTIATE_TEST_SUITE_P(Compositors, TiledSurfaceTest,
                         ::testing::Values(FakeCompositor::Buffers::HeldWhileShown,
                                           FakeCompositor::Buffers::CopiedAtCommit),
                         [](const ::testing::TestParamInfo<FakeCompositor::Buffers>& info) {
                             return info.param == FakeCompositor::Buffers::HeldWhileShown ? "HoldingWhatItShows"
                                                                                          : "CopyingAtCommit";
                         });

}  // namespace
}  // namespace platform::wayland
