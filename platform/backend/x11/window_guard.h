// Keeping a window mapped, on top and where it belongs from a thread and an X
// connection of its own, so that it holds also while the program's own thread
// is busy and reads no events (a saver calibrating its delays for seconds).
// The grabs stay with the program's connection (x11::DesktopHold), which takes
// them again once it runs. The X headers stay out of this header.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace platform::x11 {

class WindowGuard {
public:
    WindowGuard() = default;
    WindowGuard(const WindowGuard&) = delete;
    WindowGuard& operator=(const WindowGuard&) = delete;
    ~WindowGuard() { Stop(); }

    // Watches `window` of the display named `displayName` (DisplayString of the
    // program's connection); false when no second connection can be had (the
    // program's own event loop then does all). Errors about the window are
    // passed over (the process's X error handler must not end the program).
    bool Start(const std::string& displayName, unsigned long window, int x, int y, int width, int height);
    // Ends the watch before the window is destroyed.
    void Stop();
    // Where the window belongs from now on.
    void SetGeometry(int x, int y, int width, int height);

private:
    void Run();

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    void* m_display{nullptr};
    unsigned long m_window{0};
    std::atomic<int> m_x{0}, m_y{0}, m_width{0}, m_height{0};
    int m_wake[2]{-1, -1};  // a pipe that ends the wait at Stop
};

}  // namespace platform::x11
