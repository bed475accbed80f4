// Where an installed or an uninstalled tarvo finds its data.
#include <gtest/gtest.h>

#include <string>

#include "data_folder.h"

// Runs DataFolder over a table of program paths. A program inside the build folder, or an empty
// path, gets the build's own data folder; otherwise bin/tarvo is replaced by share/tarvo, so
// /opt/tarvo/bin/tarvo gives /opt/tarvo/share/tarvo. The build2 row shows that a shared prefix of
// characters is not enough.
TEST(DataFolder, TheBuildTreeOrElseTheInstallPrefix) {
    struct Case {
        const char* program;
        const char* folder;
    };
    const Case cases[] = {
        {"/usr/bin/tarvo", "/usr/share/tarvo"},
        {"/opt/tarvo/bin/tarvo", "/opt/tarvo/share/tarvo"},
        {"/home/me/src/tarvo/build/programs/tarvo/tarvo", "/home/me/src/tarvo/build/share/tarvo"},
        {"/home/me/src/tarvo/build2/bin/tarvo",
         "/home/me/src/tarvo/build2/share/tarvo"},  // a name that only begins alike
        {"", "/home/me/src/tarvo/build/share/tarvo"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tarvo::DataFolder(c.program, "share/tarvo", "/home/me/src/tarvo/build",
                                    "/home/me/src/tarvo/build/share/tarvo"),
                  c.folder)
            << c.program;
}
