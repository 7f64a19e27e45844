// Loading the compiled resources (ResourceTables.h). A program registers its
// modules once; a call with the instance of a registered module looks in that
// module, with any other instance in every module in registration order.
#pragma once

#include "platform/ResourceTables.h"
#include "platform/WinTypes.h"

namespace win {

struct AcceleratorTag;
using HACCEL = AcceleratorTag*;

constexpr uint8_t FVIRTKEY = 0x01;
constexpr uint8_t FNOINVERT = 0x02;
constexpr uint8_t FSHIFT = 0x04;
constexpr uint8_t FCONTROL = 0x08;
constexpr uint8_t FALT = 0x10;

// Copies string `id` into buffer (cut to size - 1 bytes, NUL-terminated) and
// returns its length; 0 with an empty buffer when there is no such string.
int LoadStringA(HINSTANCE instance, UINT id, char* buffer, int size);
HACCEL LoadAcceleratorsA(HINSTANCE instance, const char* name);
// A 32-bit device bitmap of the picture; the caller deletes it.
HBITMAP LoadBitmapA(HINSTANCE instance, const char* name);
// WM_COMMAND (notification 1) to hwnd when msg is a key of the table; TRUE then.
int TranslateAcceleratorA(HWND hwnd, HACCEL table, const MSG* msg);

} // namespace win

namespace platform {

win::HINSTANCE AddResourceModule(const ResourceModule& module);
void ClearResourceModules();

// Template access by number (MAKEINTRESOURCEA) or name; null when missing.
const ResDialog* FindDialogTemplate(win::HINSTANCE instance, const char* name);
const ResMenu* FindMenuResource(win::HINSTANCE instance, const char* name);
const ResImage* FindBitmapResource(win::HINSTANCE instance, const char* name);
const ResImage* FindIconResource(win::HINSTANCE instance, const char* name);
const ResAccelTable* AcceleratorTableOf(win::HACCEL table);
// The picture of an icon handle from LoadIconA; null for the system's icons.
const ResImage* IconImage(win::HICON icon);

} // namespace platform
