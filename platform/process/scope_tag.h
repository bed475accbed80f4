// The scope of an instance check as part of a name (a lock file's, a mutex's):
// "@" and the scope with every character but letters and digits as "_" and its
// byte in hex ("@_3a0" for ":0"), so that no two scopes share a name and no
// scope's name begins another's. "" for the empty scope.
#pragma once

#include <string>

namespace platform {

inline std::string ScopeTag(const std::string& scope) {
    if (scope.empty()) return "";
    static const char hex[] = "0123456789abcdef";
    std::string tag = "@";
    for (unsigned char c : scope) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            tag += static_cast<char>(c);
        } else {
            tag += '_';
            tag += hex[c >> 4];
            tag += hex[c & 15];
        }
    }
    return tag;
}

}  // namespace platform
