/*
 * Works out the folder from paths as text: the overload without arguments reads the running
 * program's path and hands it, with the build-time macros, to the one that decides, which does not
 * touch the file system.
 */
#include "data_folder.h"

#include <filesystem>
#include <system_error>

#ifndef TARVO_INSTALL_DATA_RELATIVE
#define TARVO_INSTALL_DATA_RELATIVE "share/tarvo"
#endif
#ifndef TARVO_BUILD_ROOT
#define TARVO_BUILD_ROOT ""
#endif

namespace tarvo {

std::string DataFolder(const std::string& program, const std::string& installedRelative, const std::string& buildRoot,
                       const std::string& buildTreeFolder) {
    if (program.empty()) return buildTreeFolder;
    const std::filesystem::path path = std::filesystem::path(program).lexically_normal();
    if (!buildRoot.empty()) {
        const std::filesystem::path inside =
            path.lexically_relative(std::filesystem::path(buildRoot).lexically_normal());
        // Against /b, /b/bin/tarvo gives bin/tarvo (inside) and /usr/bin/tarvo gives
        // ../usr/bin/tarvo (outside). An empty result means that the paths cannot be related, as a
        // relative one to an absolute one.
        if (!inside.empty() && *inside.begin() != "..") return buildTreeFolder;
    }
    // Drops the file name and then its folder: /usr/bin/tarvo with share/tarvo gives
    // /usr/share/tarvo.
    return (path.parent_path().parent_path() / installedRelative).lexically_normal().string();
}

std::string DataFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string root = TARVO_BUILD_ROOT;
    return DataFolder(error ? std::string() : program.string(), TARVO_INSTALL_DATA_RELATIVE, root,
                      root.empty() ? std::string() : root + "/share/tarvo");
}

}  // namespace tarvo
