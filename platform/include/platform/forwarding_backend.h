// A backend that hands every call to the backend it wraps. Programs and tests
// that look at the screen between messages (a recorder, a watcher) derive from
// it and override only what they add to.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/backend.h"

namespace platform {

class ForwardingBackend : public Backend {
public:
    explicit ForwardingBackend(std::unique_ptr<Backend> inner) : m_inner(std::move(inner)) {}

    Backend& Inner() { return *m_inner; }
    const Backend& Inner() const { return *m_inner; }

    ScreenSpec Screen() const override { return m_inner->Screen(); }
    ClockSource& Clock() override { return m_inner->Clock(); }
    bool PollInput(InputEvent& event) override { return m_inner->PollInput(event); }
    bool WaitForInput(std::optional<uint64_t> deadline) override { return m_inner->WaitForInput(deadline); }
    void Present(const ScreenPixels& screen, const RECT& dirty) override { m_inner->Present(screen, dirty); }
    void ShowCursor(bool visible) override { m_inner->ShowCursor(visible); }
    POINT WarpCursor(POINT to) override { return m_inner->WarpCursor(to); }
    void AfterDispatch() override { m_inner->AfterDispatch(); }
    bool ShowsTopLevelWindows() const override { return m_inner->ShowsTopLevelWindows(); }
    void TopLevelWindowsChanged(const std::vector<TopLevelWindow>& windows) override {
        m_inner->TopLevelWindowsChanged(windows);
    }
    std::optional<std::string> ReadSelection(Selection which) override { return m_inner->ReadSelection(which); }
    void Beep() override { m_inner->Beep(); }

private:
    std::unique_ptr<Backend> m_inner;
};

}  // namespace platform
