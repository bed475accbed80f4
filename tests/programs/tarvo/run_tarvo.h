// Runs the built tarvo as a user's shell would, with no display and private
// folders (settings, runtime, XDG_RUNTIME_DIR), and `environment` prefixed to
// the command; the bound of 30 s only turns a hang into a failure.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tarvo_test {

struct Outcome {
    int code{-1};
    std::string errors;  // standard output and standard error
};

// The folders are made under `folder`, a fresh one (removed afterwards) when
// it is empty.
inline Outcome RunTarvo(const std::string& environment, const std::string& arguments, std::string folder = "") {
    const bool own = folder.empty();
    if (own) {
        char pattern[] = "/tmp/tarvo-program-XXXXXX";
        folder = mkdtemp(pattern);
    }
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR='" + folder +
                          "' TARVO_HOME='" + folder + "' TARVO_RUNTIME_DIR='" + folder + "/run' " + environment +
                          " timeout 30 '" TARVO_PROGRAM "' " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) outcome.errors += buffer;
    int status = pipe ? pclose(pipe) : -1;
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (own) std::system(("rm -rf '" + folder + "'").c_str());
    return outcome;
}

}  // namespace tarvo_test
