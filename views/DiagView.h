// The views' side of a toolkit dialog: the view rectangle below the dialog's
// controls, the paint hook that redraws the view with the dialog, and the
// saved window rectangle at close. Shared by the drivers' OpenView and
// CloseView slots.
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "views/ViewDriver.h"

namespace views {

// The view rectangle in diag's client area (as OpenDiag found it) below its
// controls, the width cut to a multiple of widthMultiple.
ViewRect DiagViewRect(const diag::DiagInfo* diag, int32_t widthMultiple);
// The view a driver opens with open on diag's view rectangle, attached to
// owner and diag with paint; null without a dialog window or when open fails.
using OpenViewAtRect = ViewInfo* (*)(int32_t x, int32_t y, int32_t width, int32_t height, win::HWND window);
ViewInfo* OpenInDiag(diag::DisplayInfo* owner, diag::DiagInfo* diag, int32_t widthMultiple, OpenViewAtRect open,
                     diag::PaintCallback paint);
// Records owner and diag in view and makes the dialog's paint call paint with
// the view, and its changes of size ResizeView; view itself (null stays null).
// A dialog with an embedded display keeps its display's painter: both share
// the one hook.
ViewInfo* AttachView(ViewInfo* view, diag::DisplayInfo* owner, diag::DiagInfo* diag, diag::PaintCallback paint);
// Saves window's screen rectangle (left, top, right, bottom) into rect; false
// (rect untouched) without a window.
bool SaveWindowRect(win::HWND window, int32_t rect[4]);
// Removes the view's paint and size hooks from its dialog and saves the dialog window's
// screen rectangle into the owner's saved dialog rectangle (nothing saved when
// the dialog was closed first).
void DetachView(ViewInfo* view);

} // namespace views
