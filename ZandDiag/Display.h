// The program's own windows of class "ZandrovaClass": the hidden application
// window, true-colour displays with their pixel buffer, progress and scrolling,
// and plain windows.
#pragma once

#include <cstdint>

#include "ZandDiag/DisplayInfo.h"
#include "platform/WinTypes.h"

namespace diag {

inline constexpr const char* kDisplayClassName = "ZandrovaClass";
// Largest picture a display buffer holds: each side and the whole.
inline constexpr int32_t kMaxDisplaySide = 16384;
inline constexpr int64_t kMaxDisplayPixels = int64_t{1} << 26;

// Registers "ZandrovaClass" with DisplayProc (icon 99 of instance, arrow
// cursor); nonzero when the class exists afterwards. Called by the start-up.
int RegisterDisplayClass(win::HINSTANCE instance);
// The show command the start-up was given; colour displays open with it.
void SetDisplayShowCommand(int command);

DisplayInfo* HDisplay(int32_t width, int32_t height, const char* title);
void CloseHDisplay(DisplayInfo* display);
DisplayInfo* ColorDisplay(int32_t width, int32_t height, const char* title);
void CloseColorDisplay(DisplayInfo* display);
DisplayInfo* NDisplay(int32_t width, int32_t height, const char* title);
void CloseNDisplay(DisplayInfo* display);

// Pixel buffer, memory bitmap and palette of a display that has its window and
// ProcInfo; 0 (with nothing left allocated) when width x height is not a
// picture size up to kMaxDisplayPixels or memory runs out.
int AllocDisplayBuffer(DisplayInfo* display, int32_t width, int32_t height);
void FreeDisplayBuffer(DisplayInfo* display);

// Row output: PutPixel stores at the cursor and advances the column (pixels
// outside the picture are dropped); FlushLine shows the row and moves to the
// next one (rows past the last are ignored); ResetSegments restarts at row 0.
void PutPixel(DisplayInfo* display, uint32_t colour);
void FlushLine(DisplayInfo* display);
void ResetSegments(DisplayInfo* display);
int PlotPixel(DisplayInfo* display, int32_t x, int32_t y, uint32_t colour);
uint32_t GetDisplayPixel(DisplayInfo* display, int32_t x, int32_t y);
void RedrawDisplay(DisplayInfo* display);
// The ProcInfo paint callback of a display: the picture from the scroll
// position to the client's top-left corner.
void PaintDisplay(void* display, win::HDC dc);

// Progress of a render at pixel (x, y); pumps the thread's messages every
// 257th call. Returns the closed flag.
int32_t DisplayProgress(DisplayInfo* display, int32_t x, int32_t y);
// Removes the progress and status bars and waits until the user closes the
// window (or the program is asked to quit).
void WaitColorDisplay(DisplayInfo* display);
void SetDisplayCursor(DisplayInfo* display, int cursorId);

uint32_t Dither232(uint32_t colour, int32_t x, int32_t y);
uint32_t Dither555(uint32_t colour, int32_t x, int32_t y);
uint32_t Dither565(uint32_t colour, int32_t x, int32_t y);
// Entry i of the shared 128-colour palette.
win::PALETTEENTRY SharedPaletteEntry(int i);

win::LRESULT DisplayProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// The first opened colour display still open, or null (the toolkit dialogs
// stay behind it).
DisplayInfo* FirstColorDisplay();
// Open colour and plain displays.
int32_t OpenDisplayCount();

// Test hook: forgets the screen modes and deletes the shared palette, so that
// the next buffer reads a changed screen mode.
void ResetDisplayModes();

} // namespace diag
