// A quit signal as one Quit event.
#include "backend/desktop/quit_events.h"

#include "backend/desktop/watchdog.h"

namespace platform::desktop {

// Reports a caught signal as a single Quit: Start clears the recorded signal and the delivered
// flag, and Take sets that flag so that later polls find nothing.
void QuitEvents::Start() {
    m_delivered = false;
    CatchQuitSignals();
}

void QuitEvents::Stop() { ReleaseQuitSignals(); }

bool QuitEvents::Pending() const { return QuitSignal() != 0 && !m_delivered; }

bool QuitEvents::Take(InputEvent& event) {
    if (!Pending()) return false;
    m_delivered = true;
    event = InputEvent{};
    event.kind = InputEvent::Kind::Quit;
    return true;
}

}  // namespace platform::desktop
