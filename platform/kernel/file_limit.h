// The reason given for a file over a size limit, in one wording for every
// system's reader: "larger than N MiB" (N = the limit in whole MiB), else
// "larger than N bytes".
#pragma once

#include <cstddef>
#include <string>

namespace platform {

inline std::string TooBigReason(size_t limit) {
    constexpr size_t MiB = 1024 * 1024;
    if (limit >= MiB && limit % MiB == 0) return "larger than " + std::to_string(limit / MiB) + " MiB";
    return "larger than " + std::to_string(limit) + " bytes";
}

}  // namespace platform
