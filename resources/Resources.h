// The program's compiled resources; register them with platform::AddResourceModule.
#pragma once

#include "platform/ResourceTables.h"

namespace resources {

const platform::ResourceModule& ProgramResources();

} // namespace resources
