// The module's dialogs drawn with the glyphs of the font files and with the
// glyph table built in for builds without FreeType at run time: every dialog,
// message box and the help window, in 256 and 16 colours, pixel for pixel.
#include <sys/stat.h>

#include <map>

#include "dialog_flow.h"
#include "settings/configure_dialog.h"
#include "settings/password_dialogs.h"

namespace {

using DialogFonts = DialogFlowTest;
using Pictures = std::map<std::string, std::string>;

// The results of mkdir are ignored, so a folder left by an earlier run is simply used again. The
// parent has to be made first because mkdir creates one level at a time.
std::string Folder(const std::string& name) {
    const std::string folder = TARVO_BINARY_DIR "/dialog-fonts";
    ::mkdir(folder.c_str(), 0755);
    ::mkdir((folder + "/" + name).c_str(), 0755);
    return folder + "/" + name;
}

// A file that cannot be opened gives an empty string, not an error; the size check in the test
// catches that.
std::string Bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every dialog of the module in its states, once with each source of glyphs.
// The PNG files are written by one encoder from the screen's pixels, so equal
// bytes are equal pixels.
class DialogFontsRun : public DialogFonts {
protected:
    // Plays one "/c" run and one "/s" run with the glyph source set by the caller, then reads the
    // screenshots back, keyed by picture name. The source is only a folder name here, so it must
    // differ for each call whose files are to be kept apart.
    Pictures Take(const std::string& source, platform::ColorMode mode) {
        const std::string folder = Folder(source);
        std::vector<std::string> names;
        // The screenshot is due 20 ms on, while Type queues its text at 5 ms, so a step that types
        // and then takes a picture shows the typed text.
        auto picture = [&](const std::string& name) {
            names.push_back(name);
            Script(At(20) + "screenshot " + folder + "/" + name + ".png\n");
        };
        const platform::ScreenSpec screen{640, 480, mode};
        WriteIni("[ScreenSaver.Tarvolin]\nPWProtected=1\nTarvtype=2\n");
        // The steps share these handles by reference, so they are declared outside Run and outlive
        // it.
        HWND configure = 0;
        HWND change = 0;
        EXPECT_EQ(Run("/c",
                      {[&] {
                           configure = FindWindow(nullptr, "Tarvolin screensaver");
                           picture("configure");
                       },
                       [&] { Click(configure, SetPasswordButton); },
                       [&] {
                           change = Active();
                           Type("dino");
                           picture("change-first-password");
                       },
                       [&] {
                           Keys({"tab"});
                           // Differs from the "dino" in the first field, which brings up the
                           // mismatch notice.
                           Type("other");
                           Keys({"enter"});
                       },
                       [&] { picture("mismatch-notice"); }, [&] { Keys({"enter"}); },
                       [&] { Click(change, ChangePasswordHelpButton); }, [&] { picture("help"); },
                       [&] {
                           // The help window was opened last, so the dialog is made active again
                           // for Escape to reach it. The next step's Escape then goes to the
                           // configuration dialog.
                           SetActiveWindow(change);
                           Keys({"escape"});
                       },
                       [&] { Keys({"escape"}); }},
                      100, screen),
                  1);
        WriteIni("[ScreenSaver.Tarvolin]\nPWProtected=1\n[ScreenSaver]\nPassword=" + Scrambled("dino") + "\n");
        EXPECT_EQ(Run("/s",
                      {[] { Keys({"space"}); }, [&] { picture("prompt"); },
                       [] {
                           Type("wrong");
                           Keys({"enter"});
                       },
                       [&] { picture("wrong-password-notice"); }, [] { Keys({"enter"}); }, [] { Keys({"space"}); },
                       [] {
                           Type("dino");
                           Keys({"enter"});
                       }},
                      1000, screen),
                  0);
        // The names are complete only after both runs, as the steps add them while running.
        Pictures pictures;
        for (const std::string& name : names) pictures[name] = Bytes(folder + "/" + name + ".png");
        return pictures;
    }
};

TEST_F(DialogFontsRun, EveryDialogLooksTheSameWithTheBuiltInGlyphs) {
    InstallHelp();
    struct Mode {
        platform::ColorMode mode;
        const char* name;
    };
    for (const Mode& m : {Mode{platform::ColorMode::Colors256, "256"}, Mode{platform::ColorMode::Colors16, "16"}}) {
        SCOPED_TRACE(m.name);
        platform::testing::UseBuiltInGlyphs(false);
        const Pictures files = Take(std::string("files-") + m.name, m.mode);
        platform::testing::UseBuiltInGlyphs(true);
        const Pictures table = Take(std::string("table-") + m.name, m.mode);
        // Reset before the assertions, because a failing ASSERT leaves the test at once and the
        // setting would carry over.
        platform::testing::UseBuiltInGlyphs(false);
        // Four pictures come from "/c" and two from "/s".
        ASSERT_EQ(files.size(), 6u);
        for (const auto& [name, bytes] : files) {
            SCOPED_TRACE(name);
            // Two missing files would compare equal as empty strings.
            EXPECT_GT(bytes.size(), 100u);
            EXPECT_TRUE(bytes == table.at(name)) << "the dialog differs with the built-in glyphs";
        }
    }
}

}  // namespace
