// A compositor in the test's own process, enough of one for surfaces shown as
// tiles: wl_compositor, wl_subcompositor (synchronised subsurfaces), wl_shm and
// wp_viewporter, and a picture of what it would show. It either keeps reading
// a buffer for as long as it shows it, as wlroots' software renderer does, or
// copies each buffer at its commit and hands it back at once. The test pumps
// it by hand: one thread, no waiting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::wayland::fake {

class FakeCompositor {
public:
    enum class Buffers { HeldWhileShown, CopiedAtCommit };
    // What the picture has where no surface shows anything.
    static constexpr uint32_t Uncovered = 0xFFFF00FFu;

    explicit FakeCompositor(Buffers buffers);
    FakeCompositor(const FakeCompositor&) = delete;
    FakeCompositor& operator=(const FakeCompositor&) = delete;
    ~FakeCompositor();

    // The client's end of the connection, for wl_display_connect_to_fd.
    int ClientFd() const;
    // Handles what the client sent and sends the answers.
    void Dispatch();

    // What the first surface that is no subsurface shows, with its
    // subsurfaces, as width x height XRGB pixels (nearest pixel where a
    // viewport enlarges).
    std::vector<uint32_t> Picture(int width, int height) const;
    // Buffers shown and not yet handed back.
    size_t HeldBuffers() const;
    // Subsurfaces showing a buffer.
    size_t ShownSubsurfaces() const;

    struct State;

private:
    std::unique_ptr<State> m;
};

}  // namespace platform::wayland::fake
