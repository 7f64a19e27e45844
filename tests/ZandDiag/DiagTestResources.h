// The test dialogs of tests/ZandDiag/toolkit.ores.
#pragma once

#include "platform/ResourceTables.h"

namespace diagres {

const platform::ResourceModule& DiagTestResources();

} // namespace diagres
