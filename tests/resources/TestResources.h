// The test dialogs and resources of tests/resources/test.ores.
#pragma once

#include "platform/ResourceTables.h"

namespace testres {

const platform::ResourceModule& TestResources();

} // namespace testres
