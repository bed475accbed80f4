// A quit signal (SIGTERM, SIGINT) as the platform hears it: one Quit event, the
// first time a backend polls after the signal. The signal stays recorded after
// the event, so that the watchdog still ends the process if the module does
// not end soon after it (watchdog.h).
#pragma once

#include "platform/backend.h"

namespace platform::desktop {

class QuitEvents {
public:
    // Forgets any signal caught before and catches SIGTERM and SIGINT.
    void Start();
    // The default handlers again.
    void Stop();
    // A signal was caught and its Quit not yet handed out.
    bool Pending() const;
    // Fills `event` with the Quit and returns true once per signal.
    bool Take(InputEvent& event);

private:
    bool m_delivered{false};
};

}  // namespace platform::desktop
