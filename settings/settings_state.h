// The settings subsystem's state as a whole: what module entry gives its
// initial values at the start of every instance.
#pragma once

// Gives the texts, the settings, the configuration dialog's and the password
// dialogs' state their initial values (empty, protection off, random scenes),
// as a new instance's data segment would hold them.
void ResetSettingsState();
