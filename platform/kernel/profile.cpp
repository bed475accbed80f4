// Private profile files: where they live, the profile API over them, the
// entries a run overrides, and the problems told to the program. How a file is
// read and replaced atomically under its lock is in file_store.
#include "platform/profile.h"

#include <cstring>
#include <string>
#include <vector>

#include "kernel/file_store.h"
#include "kernel/kernel_internal.h"
#include "kernel/profile_text.h"
#include "platform/application.h"
#include "platform/regular_file.h"
#include "win16/kernel.h"

namespace platform::kernel {
namespace {

constexpr size_t MaxFileNameLength = 255;

// An entry that reads see in place of the file's, for one run.
struct ProfileOverride {
    std::string file, section, key, value;
};

struct ProfileState {
    std::vector<std::string> toldProblems;
    std::vector<ProfileOverride> overrides;
};
ProfileState profileState;

// The problem handler is the program's; the set of problems already told is
// the run's.
ProfileProblemHandler problemHandler = nullptr;

void TellProblem(const std::string& path, const std::string& reason, bool writing) {
    std::string key = (writing ? "w " : "r ") + path + ": " + reason;
    for (const std::string& told : profileState.toldProblems)
        if (told == key) return;
    profileState.toldProblems.push_back(key);
    if (problemHandler) problemHandler(ProfileProblem{path, reason, writing});
}

}  // namespace

// The profile files and the help files, read whole up to the profile limit.
ReadStatus ReadWholeFile(const std::string& path, std::string& bytes, std::string& reason) {
    switch (ReadRegularFile(path, MaxProfileBytes, bytes, reason)) {
    case FileRead::Ok: return ReadStatus::Ok;
    case FileRead::Missing: return ReadStatus::Missing;
    case FileRead::TooBig: return ReadStatus::TooBig;
    case FileRead::NotRegular:
    case FileRead::Failed: break;
    }
    return ReadStatus::Failed;
}

ReadStatus ReadWholeFile(const std::string& path, std::string& bytes) {
    std::string reason;
    return ReadWholeFile(path, bytes, reason);
}

std::string LowerFileName(const char* file) {
    std::string name(file);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

bool ValidFileName(const char* file) {
    if (file == nullptr || IS_INTRESOURCE(file)) return false;
    size_t length = std::strlen(file);
    if (length == 0 || length > MaxFileNameLength) return false;
    if (std::strcmp(file, ".") == 0 || std::strcmp(file, "..") == 0) return false;
    for (const char* p = file; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':' || static_cast<unsigned char>(*p) < 0x20) return false;
    return true;
}

namespace {

// Texts passed as MAKEINTRESOURCE values are not texts; treat them as absent.
const char* TextOrNull(const char* text) { return text != nullptr && IS_INTRESOURCE(text) ? nullptr : text; }

// Reads the file into a ProfileText; a missing, unreadable or oversized file
// reads as empty, and the last two are told to the program.
ProfileText ReadProfile(const char* file) {
    std::string path = SettingsPath(file);
    std::string bytes;
    std::string reason;
    if (!path.empty()) {
        ReadStatus status = ReadWholeFile(path, bytes, reason);
        if (status == ReadStatus::Failed || status == ReadStatus::TooBig) TellProblem(path, reason, false);
    }
    ProfileText text(std::move(bytes));
    if (!ValidFileName(file)) return text;
    for (const ProfileOverride& entry : profileState.overrides)
        if (LowerFileName(file) == entry.file) text.Set(entry.section.c_str(), entry.key.c_str(), entry.value.c_str());
    return text;
}

int16_t CopyCut(const std::string& text, LPSTR buffer, int16_t capacity) {
    size_t length = text.size();
    if (length > static_cast<size_t>(capacity - 1)) length = static_cast<size_t>(capacity - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int16_t>(length);
}

// Names one after the other, each zero-terminated, with one more zero at the
// end. When they do not fit, the list is cut, still ends in two zeros, and the
// result is capacity - 2, as on the 16-bit platform.
int16_t CopyNameList(const std::vector<std::string>& names, LPSTR buffer, int16_t capacity) {
    if (capacity < 2) {
        buffer[0] = '\0';
        return 0;
    }
    size_t room = static_cast<size_t>(capacity) - 1;  // the final zero is always kept
    size_t used = 0;
    for (const std::string& name : names) {
        if (used + name.size() + 1 > room) {
            size_t part = room - used;
            std::memcpy(buffer + used, name.data(), part);
            buffer[capacity - 2] = '\0';
            buffer[capacity - 1] = '\0';
            return static_cast<int16_t>(capacity - 2);
        }
        std::memcpy(buffer + used, name.data(), name.size());
        used += name.size();
        buffer[used++] = '\0';
    }
    buffer[used] = '\0';
    return static_cast<int16_t>(used);
}

}  // namespace

void ShutdownProfiles() {
    profileState = ProfileState{};
    ResetFileStore();
}

}  // namespace platform::kernel

namespace platform {

std::string DescribeProfileProblem(const ProfileProblem& problem) {
    if (problem.writing) return "cannot write " + problem.path + ": " + problem.reason + "; it was not changed";
    return "cannot read " + problem.path + ": " + problem.reason + "; it counts as missing";
}

void SetProfileProblemHandler(ProfileProblemHandler handler) { kernel::problemHandler = handler; }

std::string SettingsFolder() {
    const Application& application = CurrentApplication();
    if (!application.settingsFolder.empty()) return application.settingsFolder;
    if (application.name.empty()) return "";
    return kernel::DefaultSettingsFolder(application.name);
}

bool OverrideProfileEntry(const char* file, const char* section, const char* key, const char* value) {
    using namespace kernel;
    if (!ValidFileName(file) || !ProfileText::ValidSection(section) || !ProfileText::ValidKey(key) ||
        !ProfileText::ValidValue(value))
        return false;
    profileState.overrides.push_back(ProfileOverride{LowerFileName(file), section, key, value});
    return true;
}

bool ProfileReadable(const char* file, std::string& reason) {
    reason.clear();
    const std::string path = SettingsPath(file);
    if (path.empty()) return true;
    std::string bytes;
    const kernel::ReadStatus status = kernel::ReadWholeFile(path, bytes, reason);
    return status == kernel::ReadStatus::Ok || status == kernel::ReadStatus::Missing;
}

std::string SettingsPath(const char* file) {
    if (!kernel::ValidFileName(file)) return "";
    std::string folder = SettingsFolder();
    if (folder.empty()) return "";
    return folder + "/" + kernel::LowerFileName(file);
}

}  // namespace platform

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int16_t defaultValue, LPCSTR file) {
    using platform::kernel::TextOrNull;
    section = TextOrNull(section);
    key = TextOrNull(key);
    std::string value;
    if (section == nullptr || key == nullptr || !platform::kernel::ReadProfile(file).Find(section, key, value))
        return static_cast<UINT>(defaultValue);
    // An optional sign, then decimal digits up to the first other character,
    // taken modulo 2^16 as the 16-bit platform's arithmetic does; no digits at
    // all gives the default.
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    uint32_t result = 0;
    size_t digitsStart = i;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        result = (result * 10 + static_cast<uint32_t>(value[i] - '0')) & 0xFFFF;
    if (i == digitsStart) return static_cast<UINT>(defaultValue);
    if (negative) result = (0x10000 - result) & 0xFFFF;
    return static_cast<UINT>(result);
}

int16_t GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int16_t capacity,
                                LPCSTR file) {
    using platform::kernel::TextOrNull;
    if (buffer == nullptr || capacity <= 0) return 0;
    section = TextOrNull(section);
    key = TextOrNull(key);
    defaultValue = TextOrNull(defaultValue);
    if (platform::SettingsPath(file).empty())
        return platform::kernel::CopyCut(defaultValue ? defaultValue : "", buffer, capacity);
    platform::kernel::ProfileText text = platform::kernel::ReadProfile(file);
    if (section == nullptr) return platform::kernel::CopyNameList(text.Sections(), buffer, capacity);
    if (key == nullptr) return platform::kernel::CopyNameList(text.Keys(section), buffer, capacity);
    std::string value;
    if (!text.Find(section, key, value)) value = defaultValue ? defaultValue : "";
    return platform::kernel::CopyCut(value, buffer, capacity);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    using namespace platform::kernel;
    section = TextOrNull(section);
    key = TextOrNull(key);
    value = TextOrNull(value);
    if (!ProfileText::ValidSection(section)) return FALSE;
    if (key != nullptr && !ProfileText::ValidKey(key)) return FALSE;
    if (key != nullptr && value != nullptr && !ProfileText::ValidValue(value)) return FALSE;
    std::string path = platform::SettingsPath(file);
    if (path.empty()) return FALSE;
    std::string folder = platform::SettingsFolder();

    // Deleting from a file that is not there changes nothing and needs no folder.
    std::string bytes;
    std::string reason;
    if (value == nullptr && ReadWholeFile(path, bytes, reason) == ReadStatus::Missing) return TRUE;

    auto fail = [&](const std::string& why) {
        TellProblem(path, why, true);
        return FALSE;
    };
    if (!MakeFolders(folder)) return fail("cannot make the folder " + folder + ": " + LastFileStoreError());
    FileLock lock(path + ".lock");
    if (!lock.Held()) return fail("cannot lock " + path + ".lock: " + LastFileStoreError());
    std::string target;
    if (!WriteTarget(path, target, reason)) return fail(reason);
    RemoveStaleTemporaries(FolderOf(target), BaseOf(target));
    ReadStatus status = ReadWholeFile(path, bytes, reason);
    if (status == ReadStatus::TooBig || status == ReadStatus::Failed) return fail(reason);

    ProfileText text(std::move(bytes));
    bool changed = key == nullptr     ? text.RemoveSection(section)
                   : value == nullptr ? text.RemoveKey(section, key)
                                      : text.Set(section, key, value);
    if (!changed) return TRUE;
    // A file that the next read would refuse is not written.
    if (text.Bytes().size() > platform::MaxProfileBytes)
        return fail("the file would become larger than " + std::to_string(platform::MaxProfileBytes / (1024 * 1024)) +
                    " MiB");
    if (ReplaceFile(target, text.Bytes(), reason)) return TRUE;
    // A write stopped on purpose by a test has no problem to tell.
    return reason.empty() ? FALSE : fail(reason);
}
