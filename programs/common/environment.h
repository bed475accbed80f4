// The environment of Tarvolin's programs, handed to the platform: who it runs
// for and how the display shows the saver.
#pragma once

#include <string>

#include "platform/application.h"
#include "platform/display.h"

namespace tarvo {

// "tarvo", with $TARVO_HOME as the settings folder and $TARVO_RUNTIME_DIR as the
// instance folder when they are set. A variable that is set must hold an
// absolute path: an empty or relative one is an error naming the variable (and
// the application is then "tarvo" with the folders derived from its name).
bool ApplicationFromEnvironment(platform::Application& application, std::string& error);
// Names the platform's application from the environment (ApplicationFromEnvironment);
// false with the message when a variable was refused.
bool UseApplicationFromEnvironment(std::string& error);

// $TARVO_SCALE (1 .. 16) and $TARVO_COLORS ("16", "256", "true") into `settings`;
// unset or empty variables leave their field as it was. A value that makes no
// sense is an error with a message naming the variable in `error`.
bool DisplaySettingsFromEnvironment(platform::DisplaySettings& settings, std::string& error);

// $TARVO_PRIORITY: "idle" (the default, also when unset or empty) lets the saver's
// busy delays take only the time nobody else wants; "normal" keeps the ordinary
// priority, for a machine whose background work would otherwise slow the
// saver's answer to input. Anything else is an error naming the variable.
bool IdlePriorityFromEnvironment(bool& idle, std::string& error);

// $TARVO_PACING: "gentle" (the default, also when unset or empty) sleeps the
// saver's delays away; "busy" spends them in the busy loop of the original,
// one core held for as long as the saver runs. Anything else is an error
// naming the variable.
bool BusyPacingFromEnvironment(bool& busy, std::string& error);

// Parses one colour mode as the programs take it: "16", "256" or "true".
bool ParseColorMode(const std::string& text, platform::ColorMode& mode);

}  // namespace tarvo
