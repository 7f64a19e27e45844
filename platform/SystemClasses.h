// The classes of the window system's own controls and dialogs. Only platform/
// sources include this.
#pragma once

#include "platform/WinTypes.h"

namespace platform {

extern const char kDialogClass[];
win::WNDCLASSA DialogClass();
win::WNDCLASSA ButtonClass();
win::WNDCLASSA StaticClass();
win::WNDCLASSA EditClass();
win::WNDCLASSA ScrollBarClass();
win::WNDCLASSA ListBoxClass();
win::WNDCLASSA ComboBoxClass();
win::WNDCLASSA StatusBarClass();
win::WNDCLASSA ProgressClass();
win::WNDCLASSA ToolbarClass();
win::WNDCLASSA TooltipClass();

} // namespace platform
