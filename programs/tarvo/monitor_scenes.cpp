// Starting and ending the hacks of the other monitors.
#include "monitor_scenes.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>

#include "platform/display.h"

extern char** environ;

namespace tarvo {

void MonitorScenes::Show(const std::vector<platform::MonitorWindow>& windows) {
    Reap(false);
    for (const platform::MonitorWindow& monitor : windows) {
        // The same scale rule as the saver's own screen, unless the user chose
        // one; the rest (colours, settings folder) comes with the environment.
        const int scale = m_scale > 0 ? m_scale : platform::ChooseDisplayScale(monitor.height);
        char window[32];
        std::snprintf(window, sizeof window, "0x%llx", static_cast<unsigned long long>(monitor.window));
        const std::string scaleText = std::to_string(scale);
        std::vector<std::string> arguments = {"tarvo", "-window-id", window, "-scale", scaleText};
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        // A hack takes the signals as any program does, whatever the saver ignores.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        pid_t pid = 0;
        const int failed = posix_spawn(&pid, m_program.c_str(), nullptr, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        if (failed == 0) {
            m_hacks.push_back(pid);
        } else {
            std::fprintf(stderr, "tarvo: cannot start the scene of a monitor of %d x %d (%s)\n", monitor.width,
                         monitor.height, m_program.c_str());
        }
    }
}

void MonitorScenes::Reap(bool wait) {
    std::erase_if(m_hacks, [wait](pid_t pid) { return waitpid(pid, nullptr, wait ? 0 : WNOHANG) == pid; });
}

void MonitorScenes::EndAll() {
    for (pid_t pid : m_hacks) kill(pid, SIGTERM);
    Reap(true);
    m_hacks.clear();
}

}  // namespace tarvo
