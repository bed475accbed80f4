// Where the private profile files live, for tools that report or prepare them,
// and the fault switch that tests use to interrupt a write.
//
// The text format of a profile file, as GetPrivateProfileString and
// WritePrivateProfileString read and write it:
// - A line "[Name]" opens section Name (blanks around the name ignored; text
//   after "]" ignored). A line starting with "[" that never closes opens a
//   section that no name reaches, so the lines under it belong to no section.
// - "key=value" lines hold the entries: key and value are trimmed of blanks
//   (spaces, tabs, carriage returns); the first "=" splits them. A value wholly
//   enclosed in double or single quotes loses that one pair, so a value with
//   blanks at its ends survives as "  like this  " (a write adds the quotes
//   when a value needs them, so every text reads back as written).
// - Lines starting with ";" are comments; blank lines, comments, lines that are
//   neither and entries above the first section are kept but never read.
// - Section names and keys match without regard to case (Windows-1252 folding);
//   the first entry of a key wins when a file repeats it.
// - Binary bytes and NUL bytes never stop a read: a key holding a NUL byte
//   matches nothing, a value reads up to its first NUL byte.
// - A line ends at a line feed, a carriage return, or the pair CR LF.
// - A file is read whole or not at all: one over MaxProfileBytes (4 MiB) is
//   refused for reading and writing, and one that exists but cannot be read
//   (no permission, not a regular file) reads like a missing file. Both are
//   told to the program's ProfileProblemHandler, since the callers of the
//   profile functions see only the default value.
//
// File names: a name without a directory part lives in SettingsFolder(). Names
// are taken without regard to case, as on the 16-bit platform, and kept in lower
// case on disk ("CONTROL.INI" and "control.ini" are one file). A name with "/",
// "\\" or ":", the names "." and "..", control characters or more than 255
// characters are refused: reads give the default, writes return 0.
//
// Writes: the folder is created on the first write (each missing level with mode
// 0700, new files 0600; a rewritten file keeps its owner's permissions but
// loses any of the group and of others, since settings may hold a password,
// and keeps, where the process may give it, its owner; a file without its owner's write permission is not
// rewritten, and a symbolic link keeps pointing at the rewritten file). The whole file is
// rewritten through a temporary file in the same folder (flushed and synced) that
// is renamed over the old one, so a reader sees the old file or the new one and
// never a part. Read-modify-write is serialised between processes by an
// exclusive flock on "<name>.lock" in the settings folder (never through a
// symbolic link: a link there makes the write fail). Every line the write
// does not change stays byte for byte, including its line ending; new lines use
// the file's first line ending ("\n" for a new file). A new entry goes after the
// last non-blank line of its section; a new section goes at the end, after a
// blank line. A write that fails (folder or file unwritable, disk full, file too
// big, a text holding a line break, a key holding "=" or starting with "[" or
// ";", a section holding "]") returns 0 and leaves the old file as it was; a
// failure of the file or folder is also told to the ProfileProblemHandler.
// Temporary files left by writes that died are removed by the next write, in
// the folder of the file a symbolic link points at as in the plain case.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

inline constexpr size_t MaxProfileBytes = 4u * 1024u * 1024u;

// A profile file that could not be read or written, as the platform found it.
struct ProfileProblem {
    std::string path;     // the file
    std::string reason;   // "Permission denied", "not a regular file", ...
    bool writing{false};  // a write failed (else a read found the file unusable)
};
// "cannot read PATH: REASON; it counts as missing" or "cannot write PATH:
// REASON; it was not changed".
std::string DescribeProfileProblem(const ProfileProblem& problem);
// Called once for each distinct problem of the run (a saver reads its settings
// more than once); none is set at first. The handler survives Stop.
using ProfileProblemHandler = void (*)(const ProfileProblem& problem);
void SetProfileProblemHandler(ProfileProblemHandler handler);

// The application's own settings folder when it was given one (see
// platform/application.h), else $XDG_CONFIG_HOME/NAME when that is an absolute
// path, else $HOME/.config/NAME (the password database's home directory when HOME
// is unset), NAME being the application's name; "" when none can be found.
std::string SettingsFolder();
// The full path of a profile file given by name (in lower case, in the settings
// folder); "" for a refused name or when there is no settings folder.
std::string SettingsPath(const char* file);

// Whether the profile file given by name reads whole: true when it does or when
// there is no such file; false, with the reason, when it exists but cannot be
// read (no permission, not a regular file, an I/O error, over MaxProfileBytes),
// so that every read of it gives the defaults. A program that must not guess
// at its settings (a locking screen saver) asks this first.
bool ProfileReadable(const char* file, std::string& reason);

// For the rest of this platform run (until Stop), reads of `key` in `section` of
// `file` find `value`, whatever the file holds; the file itself is not touched,
// and writes still go to it. False for a name, section, key or value that a
// write would refuse.
bool OverrideProfileEntry(const char* file, const char* section, const char* key, const char* value);

}  // namespace platform

namespace platform::testing {

// While on, the next profile write stops after its temporary file is written
// and synced, as if the process died there: nothing is renamed, the temporary
// file stays behind (the next write clears it), the write returns 0 and the
// switch turns itself off.
void CrashBeforeRename(bool on);

}  // namespace platform::testing
