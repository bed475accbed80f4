// A whole scene on every monitor: the saver shows its own screen on one
// monitor, and for each other one tarvo runs again as a display hack in the
// black window that the backend made over it, as a screen-saver daemon runs one
// hack per screen. Each is an instance of the module of its own; the saver
// keeps the grab and the wake, and a hack ends by itself when its window goes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/backends.h"

namespace tarvo {

class MonitorScenes {
public:
    // `program` is this program's path; `scale` the scale the user chose (0:
    // the saver's rule for each monitor's height).
    MonitorScenes(std::string program, int scale) : m_program(std::move(program)), m_scale(scale) {}
    MonitorScenes(const MonitorScenes&) = delete;
    MonitorScenes& operator=(const MonitorScenes&) = delete;
    ~MonitorScenes() { EndAll(); }

    // Starts a hack in each window; the hacks of earlier windows, which are
    // gone by now, are reaped.
    void Show(const std::vector<platform::MonitorWindow>& windows);
    // Ends the hacks that still run (SIGTERM) and waits for them.
    void EndAll();

private:
    void Reap(bool wait);

    std::string m_program;
    int m_scale{0};
    std::vector<pid_t> m_hacks;
};

}  // namespace tarvo
