// What the toolkit's files share: the resource instance and the accelerators
// set by the start-up.
#pragma once

#include "platform/Resources.h"

namespace diag {

win::HINSTANCE ToolkitInstance();
win::HACCEL ToolkitShortCuts();

} // namespace diag
