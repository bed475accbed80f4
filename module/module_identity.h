// The module's identity and resources as the programs hand them to the
// platform: host/tarvo.def compiled by the build (tarvo-rc --def) into a module
// definition (name TARVO, its description, attributes and the seven exports)
// that carries the table compiled from resources/tarvo.rc.
#pragma once

#include "platform/module.h"

extern const platform::ResourceTable tarvoResources;
extern const platform::ModuleDefinition tarvoModule;

// The module as tarvoModule defines it, with another resource table in place
// of its own: for tests of what the module does with other resources.
inline platform::ModuleDefinition TarvoModuleWith(const platform::ResourceTable& resources) {
    platform::ModuleDefinition definition = tarvoModule;
    definition.resources = &resources;
    return definition;
}
