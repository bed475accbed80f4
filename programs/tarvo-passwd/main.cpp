// tarvo-passwd: sets, checks and clears the saver's password from a shell, for
// administrators. It runs the module's own settings and scramble code and writes
// exactly what the Change Password dialog writes: the scrambled password as
// Password in [ScreenSaver] of control.ini.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ansi_input.h"
#include "environment.h"
#include "module/module_identity.h"
#include "module/module_values.h"
#include "platform/profile.h"
#include "secret_input.h"
#include "settings/password_scramble.h"
#include "settings/settings_store.h"
#include "win16/kernel.h"

namespace {

enum ExitCode : int {
    ExitDone = 0,        // check: the password matches
    ExitNoMatch = 1,     // check: it does not
    ExitRefused = 2,     // the password or the command line was refused
    ExitUnwritable = 3,  // the settings file could not be written or read
    ExitNoModule = 4,    // the module's string table could not be loaded
};

constexpr char programName[] = "tarvo-passwd";

std::string SettingsFile();

void PrintUsage(FILE* out) {
    std::fprintf(out,
                 // clang-format off
        "Usage: %s set | check | clear | --help | --version\n"
        "\n"
        "Sets, checks or clears the password of the Tarvolin screen saver in the\n"
        "settings file that the saver and its configuration dialog use:\n"
        "  %s\n"
        "\n"
        "  set     read a new password from standard input and store it, scrambled,\n"
        "          as the Change Password dialog does. At a terminal it is asked for\n"
        "          twice and not shown; from a pipe or a file the first line is taken.\n"
        "  check   read a password from standard input; exit 0 when it is the stored\n"
        "          one, 1 when it is not.\n"
        "  clear   store the empty password.\n"
        "  --help  show this text.\n"
        "  --version  show the version.\n"
        "\n"
        "The password is never taken from the command line and never printed. It\n"
        "holds at most 20 characters of the Windows ANSI character set\n"
        "(Windows-1252), read as UTF-8; letters match without regard to case.\n"
        "\n"
        "Whether the saver asks for the password is the configuration dialog's\n"
                 // clang-format on
                 "\"Password Protected\" box (PWProtected in [ScreenSaver.Tarvolin]); this\n"
                 // clang-format off
        "tool does not change it.\n"
        "\n"
        "The settings folder is $TARVO_HOME when set, else $XDG_CONFIG_HOME/tarvo,\n"
        "else ~/.config/tarvo.\n"
        "\n"
        "Exit codes: 0 done (check: the password matches); 1 check: it does not;\n"
        "2 the password or the command line was refused; 3 the settings file could\n"
        "not be written or read; 4 the module's texts could not be loaded.\n",
                 // clang-format on
                 programName,
                 settingsTexts.iniFileName[0] ? SettingsFile().c_str() : "control.ini in the settings folder");
}

// What a refused password leaves undone: set changes nothing, check checks nothing.
enum class Purpose { Store, Check };

int Refuse(const char* why, Purpose purpose = Purpose::Store) {
    std::fprintf(stderr, "%s: %s; %s.\n", programName, why,
                 purpose == Purpose::Store ? "nothing was changed" : "it was not checked");
    return ExitRefused;
}

// Module entry's start-up, as far as the settings need it, then the texts: the
// string table names the settings file, section and key.
bool StartModule() {
    hostState.hInstance = platform::LoadModule(tarvoModule);
    if (hostState.hInstance == 0) return false;
    LoadAppSection();
    LoadSaverStrings();
    const SettingsTexts& texts = settingsTexts;
    return hostState.appSection[0] && texts.iniFileName[0] && texts.passwordSection[0] && texts.passwordKey[0];
}

std::string SettingsFile() {
    const std::string path = platform::SettingsPath(settingsTexts.iniFileName);
    return path.empty() ? std::string("(no settings folder: set TARVO_HOME or HOME)") : path;
}

// The problems the platform found with the settings file during this run: the
// real reason of a failed read or write.
std::vector<platform::ProfileProblem> fileProblems;
void KeepProblem(const platform::ProfileProblem& problem) { fileProblems.push_back(problem); }

int ReportUnwritable() {
    const std::string path = platform::SettingsPath(settingsTexts.iniFileName);
    std::string reason = "the write failed";
    if (path.empty())
        reason = "there is no settings folder (neither TARVO_HOME nor HOME is set)";
    else if (!fileProblems.empty())
        reason = fileProblems.back().reason;
    std::fprintf(stderr, "%s: cannot write the settings file %s: %s; nothing was changed.\n", programName,
                 SettingsFile().c_str(), reason.c_str());
    return ExitUnwritable;
}

// Stores text (already scrambled) as the password entry; ExitDone or
// ExitUnwritable.
int StorePassword(const char* scrambled) {
    fileProblems.clear();
    if (!WritePrivateProfileString(settingsTexts.passwordSection, settingsTexts.passwordKey, scrambled,
                                   settingsTexts.iniFileName))
        return ReportUnwritable();
    return ExitDone;
}

// Reads one password into ansi (PasswordCapacity); ExitDone when it is acceptable.
int ReadPassword(const char* prompt, char* ansi, Purpose purpose = Purpose::Store) {
    char line[passwd::LineCapacity] = {};
    size_t length = 0;
    const passwd::ReadResult read = passwd::ReadSecretLine(prompt, line, length);
    int code = ExitDone;
    switch (read) {
    case passwd::ReadResult::Line: {
        const passwd::AnsiResult converted = passwd::ToAnsi(line, length, ansi, static_cast<size_t>(MaxPasswordLength));
        if (converted != passwd::AnsiResult::Ok) code = Refuse(passwd::DescribeAnsiResult(converted), purpose);
        break;
    }
    case passwd::ReadResult::NoInput: code = Refuse("no password on standard input", purpose); break;
    case passwd::ReadResult::TooLong:
        code = Refuse(passwd::DescribeAnsiResult(passwd::AnsiResult::TooLong), purpose);
        break;
    case passwd::ReadResult::Failed: code = Refuse("standard input could not be read", purpose); break;
    }
    passwd::Wipe(line, sizeof line);
    return code;
}

int SetPassword() {
    char typed[PasswordCapacity] = {};
    char retyped[PasswordCapacity] = {};
    int code = ReadPassword("New password: ", typed);
    if (code == ExitDone && typed[0] == '\0')
        code = Refuse("the password is empty (use \"tarvo-passwd clear\" to store the empty password)");
    // Twice at a terminal, as the dialog's New and Retype fields; compared as the
    // dialog compares them, without regard to case.
    if (code == ExitDone && passwd::InputIsTerminal()) {
        code = ReadPassword("Retype new password: ", retyped);
        if (code == ExitDone && lstrcmpi(typed, retyped) != 0) code = Refuse("the two passwords do not match");
    }
    if (code == ExitDone) {
        ScramblePassword(typed);
        code = StorePassword(typed);
    }
    passwd::Wipe(typed, sizeof typed);
    passwd::Wipe(retyped, sizeof retyped);
    if (code != ExitDone) return code;

    std::fprintf(stderr, "%s: password stored in %s.\n", programName, SettingsFile().c_str());
    ReadSaverSettings();
    if (saverSettings.passwordProtected == 0)
        std::fprintf(stderr,
                     "%s: note: password protection is off; turn on \"Password Protected\" in the "
                     "configuration dialog for the saver to ask for it.\n",
                     programName);
    return ExitDone;
}

int CheckPassword() {
    // A settings file that exists but cannot be read (or is too large to be
    // read) would make every check compare against the empty password.
    char stored[PasswordCapacity] = {};
    fileProblems.clear();
    GetPrivateProfileString(settingsTexts.passwordSection, settingsTexts.passwordKey, "", stored, PasswordCapacity,
                            settingsTexts.iniFileName);
    if (!fileProblems.empty()) {
        std::fprintf(stderr, "%s: cannot read the settings file %s: %s.\n", programName,
                     fileProblems.back().path.c_str(), fileProblems.back().reason.c_str());
        return ExitUnwritable;
    }
    char typed[PasswordCapacity] = {};
    int code = ReadPassword("Password: ", typed, Purpose::Check);
    if (code == ExitDone) {
        // As the password prompt does: the stored text, cut to 20 characters,
        // against the scrambled typed text, without regard to case.
        ScramblePassword(typed);
        code = lstrcmpi(stored, typed) == 0 ? ExitDone : ExitNoMatch;
        if (code == ExitNoMatch) std::fprintf(stderr, "%s: the password does not match.\n", programName);
    }
    passwd::Wipe(typed, sizeof typed);
    passwd::Wipe(stored, sizeof stored);
    return code;
}

int ClearPassword() {
    const int code = StorePassword("");
    if (code == ExitDone) std::fprintf(stderr, "%s: password cleared in %s.\n", programName, SettingsFile().c_str());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::string environmentError;
    const bool environmentOk = tarvo::UseApplicationFromEnvironment(environmentError);
    // Anything on the command line beyond the command may be a password typed in
    // the wrong place: it is refused and never repeated back.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        StartModule();  // for the settings file's name; the help shows without it
        PrintUsage(stdout);
        return ExitDone;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s (Tarvolin) %s\n", programName, TARVO_VERSION);
        return ExitDone;
    }
    const bool known = argc >= 2 && (std::strcmp(argv[1], "set") == 0 || std::strcmp(argv[1], "check") == 0 ||
                                     std::strcmp(argv[1], "clear") == 0);
    if (!known || argc != 2) {
        if (known)
            std::fprintf(stderr, "%s: %s takes no arguments; the password is read from standard input.\n", programName,
                         argv[1]);
        else
            std::fprintf(stderr, "%s: expected one command: set, check or clear.\n", programName);
        std::fprintf(stderr, "Try \"%s --help\".\n", programName);
        return ExitRefused;
    }
    if (!environmentOk) {
        std::fprintf(stderr, "%s: %s; nothing was changed.\n", programName, environmentError.c_str());
        return ExitRefused;
    }
    platform::SetProfileProblemHandler(KeepProblem);
    if (!StartModule()) {
        std::fprintf(stderr, "%s: the module's string table could not be loaded.\n", programName);
        return ExitNoModule;
    }
    const std::string command = argv[1];
    int code = ExitDone;
    if (command == "set")
        code = SetPassword();
    else if (command == "check")
        code = CheckPassword();
    else
        code = ClearPassword();
    platform::FreeModule(hostState.hInstance);
    return code;
}
