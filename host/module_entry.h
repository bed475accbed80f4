// The module's entry point and its two run modes: the full-screen saver ("/s")
// and the configuration dialog ("/c", or anything else without owner).
#pragma once

#include <cstdint>

#include "resources/resource_ids.h"
#include "win16/types.h"

enum RunMode : int16_t {
    RunSaver = 0,
    RunConfigureOwned = 1,
    RunConfigureUnowned = 2,
};

// The whole command line, compared without regard to case; the first match
// decides, and anything else (the empty text included) configures without owner.
struct RunModeSwitch {
    const char* text;
    int16_t mode;
};
inline constexpr RunModeSwitch runModeTable[] = {
    {"/s", RunSaver},          {"-s", RunSaver},          {"s", RunSaver},
    {"/c", RunConfigureOwned}, {"-c", RunConfigureOwned}, {"c", RunConfigureOwned},
};

inline constexpr UINT SaverIcon = IDI_SAVER;
inline constexpr UINT ConfigureDialog = IDD_CONFIGURE;

// Gives the module's state its initial values, as a new instance's own data
// segment would have them; WinMain starts with it.
void StartInstanceData();

int16_t WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int16_t show);
// The run mode that a command line selects.
int16_t ChooseRunMode(LPCSTR commandLine);
// Registers the saver window class and creates the full-screen window; 1 when
// the window exists. Nothing is made while another instance runs.
int16_t CreateSaverWindow(HINSTANCE instance, HINSTANCE previous);
// Runs dialog 2003; 1 when its procedure could be instanced (shown or not).
int16_t RunConfigureDialog(HINSTANCE instance, int16_t owned);
