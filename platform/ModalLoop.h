// The nested loop of the layer's own modal dialogs (message boxes, common
// dialogs). Only platform/ sources include this.
#pragma once

#include <functional>

#include "platform/WinTypes.h"

namespace platform {

// Shows the dialog, holds every other top-level window disabled and runs the
// queue until `finished` says so or the dialog is gone. False when the run ended
// first (WM_QUIT, or no input can arrive any more); the quit stays posted for
// the outer loop. Destroys the dialog and gives the activation back to the
// window that was active before (to owner when that one is gone or hidden).
bool RunModal(win::HWND dialog, win::HWND owner, win::HWND focus, const std::function<bool()>& finished);

} // namespace platform
