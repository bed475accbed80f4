// The module as the programs hand it to the platform: host/tarvo.def compiled by
// the build (tarvo-rc --def) into a module definition that carries the
// compiled resources of resources/tarvo.rc.
#pragma once

#include "platform/module.h"

extern const platform::ModuleDefinition tarvoModule;
