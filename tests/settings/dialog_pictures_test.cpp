// Pictures of the module's dialogs as a user sees them, in 16 and 256 colours,
// written to the build folder (scripts/dialog-pictures copies them to
// docs/dialogs): the configuration dialog, Change Password in first-password
// and change mode, the prompt over the running animation, the notice over the
// prompt, and the help window over Change Password.
#include <sys/stat.h>

#include "dialog_flow.h"
#include "platform/screenshot.h"
#include "settings/configure_dialog.h"
#include "settings/password_dialogs.h"

namespace {

using DialogPictures = DialogFlowTest;
using Steps = std::vector<std::function<void()>>;

struct Mode {
    platform::ColorMode mode;
    const char* suffix;
};
constexpr Mode modes[] = {{platform::ColorMode::Colors256, "256"}, {platform::ColorMode::Colors16, "16"}};

std::string PictureFolder() {
    const std::string folder = TARVO_BINARY_DIR "/dialog-pictures";
    ::mkdir(folder.c_str(), 0755);
    return folder;
}

// Takes the picture once everything due has been painted.
void Picture(const std::string& name) {
    const std::string path = PictureFolder() + "/" + name + ".png";
    DialogFlowTest::Script(DialogFlowTest::At(20) + "screenshot " + path + "\n");
}

bool Exists(const std::string& name) {
    struct stat info {};
    return ::stat((PictureFolder() + "/" + name + ".png").c_str(), &info) == 0 && info.st_size > 0;
}

TEST_F(DialogPictures, EachDialogInItsStates) {
    InstallHelp();
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.suffix);
        const std::string s = m.suffix;
        const platform::ScreenSpec screen{640, 480, m.mode};
        WriteIni("[ScreenSaver.Tarvolin]\nPWProtected=1\nTarvtype=3\n");
        HWND configure = 0;
        HWND change = 0;
        EXPECT_EQ(Run("/c",
                      {[&] {
                           configure = FindWindow(nullptr, "Tarvolin screensaver");
                           Picture("configure-" + s);
                       },
                       [&] { Click(configure, SetPasswordButton); },
                       [&] {
                           change = Active();
                           Type("dino");
                           Picture("change-first-password-" + s);
                       },
                       [&] {
                           Keys({"tab"});
                           Type("dino");
                           Keys({"enter"});
                       },
                       [&] { Click(configure, SetPasswordButton); },
                       [&] {
                           change = Active();
                           Type("dino");
                           Keys({"tab"});
                           Picture("change-password-" + s);
                       },
                       [&] { Click(change, ChangePasswordHelpButton); }, [&] { Picture("help-" + s); },
                       [&] {
                           SetActiveWindow(change);
                           Keys({"escape"});
                       },
                       [&] { Keys({"enter"}); }},
                      100, screen),
                  1);
        Steps prompt{[] { Keys({"space"}); },
                     [&] { Picture("prompt-" + s); },
                     [] {
                         Type("dono");
                         Keys({"enter"});
                     },
                     [&] { Picture("notice-" + s); },
                     [] { Keys({"enter"}); },
                     [] { Keys({"space"}); },
                     [] {
                         Type("dino");
                         Keys({"enter"});
                     }};
        // Late enough for animals to be on the screen behind the prompt.
        EXPECT_EQ(Run("/s", prompt, 9000, screen), 0);
        for (const char* name :
             {"configure-", "change-first-password-", "change-password-", "help-", "prompt-", "notice-"})
            EXPECT_TRUE(Exists(name + s)) << name << s;
    }
}

}  // namespace
