// The per-window record of every toolkit window and the global list that finds
// it by window handle.
#pragma once

#include <cstdint>

#include "model/Node.h"
#include "platform/WinTypes.h"

namespace diag {

struct DiagInfo;
struct DisplayInfo;

// Paints a window: a display gets itself as argument (its device context is
// also stored in it), a view its own record.
using PaintCallback = void (*)(void* argument, win::HDC dc);
// Told with the paint argument that the window's client area changed size.
using ResizeCallback = void (*)(void* argument);

// An arena block of the window-info pool, linked by its node header.
struct ProcInfo {
    model::Node node;
    model::ListHead gadgets;  // ControlInfo records, class 0
    int32_t endOfLists;
    DiagInfo* diag;         // null for display windows
    void* paintArgument;    // a view, or null
    win::HWND window;
    DisplayInfo* display;   // a display window's record, or a dialog's embedded display
    PaintCallback paint;
    ResizeCallback resize;  // for the paint argument; null when none
};

// A zeroed record for window, linked into the global list; null when the pool
// is exhausted.
ProcInfo* NewWindowInfo(win::HWND window);
// The record of window, or null.
ProcInfo* FindWindowInfo(win::HWND window);
// Unlinks and frees the record; 0 for null, else 1.
int FreeWindowInfo(ProcInfo* info);

// Test hook: the number of records in the global list.
int WindowInfoCount();

} // namespace diag
