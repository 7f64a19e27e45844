// Gadgets: the typed records the control scan makes from a dialog's child
// controls, and the B calls that keep a control, the menu item and the toolbar
// button of one id in step.
#pragma once

#include <cstdint>

#include "ZandDiag/Dialog.h"
#include "model/Node.h"
#include "model/Pool.h"
#include "platform/CommonControls.h"

namespace diag {

enum GadgetKind : int32_t {
    infoString = 1,
    infoInteger = 2,
    infoScroll = 3,
    infoImage = 4,
    infoRadio = 5,
    infoToggle = 6,
    infoTbIcon = 7,
    infoFillText = 8,
};

// The common header of every gadget: an arena block of the gadget pool linked
// into its ProcInfo's gadget list; node.kind is the gadget kind.
struct ControlInfo {
    model::Node node;
    int32_t endOfLists;
    int32_t id;
};

struct StringGadget : ControlInfo {
    char text[256];
    win::HWND window;
    win::WNDPROC previousProc;
};
struct IntegerGadget : ControlInfo {
    int32_t min, max, value;
};
struct ScrollGadget : ControlInfo {
    int32_t min;
    int32_t max;  // effective: the given max minus the page
    int32_t value;
    int32_t lastValue;
    int32_t lastThumb;  // 0..16384
    int32_t page;
};
struct ImageGadget : ControlInfo {
    win::HWND window;
    win::HBITMAP normalBitmap, dimmedBitmap;
    win::HGDIOBJ previousBitmaps[2];  // of the two memory DCs
    win::HDC normalDC, dimmedDC;
    int32_t destX, destY;  // where the picture lies in the button
    int32_t width, height;
    int32_t sourceX, sourceY;
    win::WNDPROC previousProc;
    int32_t pressed;
    int32_t disabled;
};
struct RadioGadget : ControlInfo {
    RadioGadget* leader;
    int32_t selected;  // radio id (key << 16 | id), held by the leader
    int32_t firstId, lastId;  // held by the leader
    int32_t key;  // group key << 16
    int32_t group;
    win::HWND window;  // null for toolbar radios
    win::WNDPROC previousProc;
};
struct ToggleGadget : ControlInfo {
    int32_t state;
};
struct TbIconGadget : ControlInfo {
    int32_t bitmapId;
    int32_t buttonStyle;  // 1 plain, 2 first radio of a group, 3 radio, 4 toggle
    int32_t left, top;    // screen position of the template control
    int32_t imageIndex;   // in the toolbar
    win::HBITMAP bitmap;
};
struct FillTextGadget : ControlInfo {
    win::HWND window;
    char* buffer;  // width + 1 bytes of the gadget pool; the control borrows it
    int32_t width;
    int32_t windowFlag;  // 1 while the control exists
    int32_t part;        // status-bar part
    int32_t left, top;   // screen position
};

// A ListBox or ComboBox of a dialog, bound by OpenDiag; owned by the caller.
struct ListInfo {
    DiagInfo* diag;
    win::HWND window;
    void* first;  // first entry shown
    int32_t id;
    int32_t index;  // selected index, -1 when empty
    uintptr_t value;  // selected entry's value, kEmptyListValue when empty
    int32_t isListBox;  // 1 list box, 0 combo box
};
inline constexpr uintptr_t kEmptyListValue = 0xABADFEED;

// Window words of the custom controls (pointer-sized, by index).
inline constexpr int kWordKind = 0;  // keycode, tbicon: kind; filltext: width; colorbox: colour; propbox: direction
inline constexpr int kWordSecond = 1;  // keycode, tbicon: id; filltext: buffer; colorbox, propbox: value
inline constexpr int kWordThird = 2;   // filltext: 1 while it owns its buffer; propbox: filled extent
inline int WordOffset(int index) { return index * static_cast<int>(sizeof(win::LONG_PTR)); }

// The scan's range of a ScrollBar: the bar's own positions.
inline constexpr int32_t kScrollThumbRange = 16384;

// The pool of the gadgets and of the toolkit's per-dialog arrays.
model::Pool* GadgetPool();

// Toolbar cell size for a screen of dpi pixels per inch, and the size the
// first toolbar icon fixed for the run (0 before).
int32_t ToolbarCellFor(int dpi);
int32_t ToolbarCellSize();
void ResetToolbarCellSize();  // test hook

// The toolbar of the dialog's toolbar icons (none without icons), then the
// controls bottom and, with a toolbar and fill texts, the status bar whose
// parts take the fill texts over. Nonzero when a toolbar was built.
int BuildToolbar(DiagInfo* diag);
void BuildStatusBar(DiagInfo* diag);
// The toolbar's entries for its icons in sorted order (lefts in pixels, cell
// size cell): a separator before the first button and before every button
// more than a cell from the previous one's left; a separator that starts a
// new row wraps the entry before it. Returns the entries written (at most
// 2 x count); sets each icon's image index.
int32_t ToolbarLayout(TbIconGadget* const* icons, int32_t count, int32_t cell, win::TBBUTTON* out);

ControlInfo* AllocControl(DiagInfo* diag, int32_t id, int32_t kind);
// The first gadget of kind whose id is the low 16 bits of id, or null.
ControlInfo* FindControl(DiagInfo* diag, int32_t id, int32_t kind);
void FreeControls(DiagInfo* diag);
// The EnumChildWindows callback of OpenDiag (lParam the DiagInfo).
win::BOOL ScanDialogControls(win::HWND control, win::LPARAM lParam);
// Registers "colorbox", "filltext", "propbox", "keycode" and "tbicon" once.
int RegisterControlClasses();
// The gadget order of OpenDiag: toolbar icons by top then left, fill texts by
// left, top and id, then all others by id.
int CompareGadgets(model::Node* a, model::Node* b, void* user);

void BEnable(DiagInfo* diag, int32_t id);
void BDisable(DiagInfo* diag, int32_t id);
void BSetLabel(DiagInfo* diag, int32_t id, const char* text);
void BSetText(DiagInfo* diag, int32_t id, const char* text);
// The control's text (at most 255 characters) in a static buffer; copied into
// buffer (size bytes, cut and NUL-terminated) when given.
const char* BGetText(DiagInfo* diag, int32_t id, char* buffer, size_t size);
void BSetFillText(DiagInfo* diag, int32_t id, const char* text);
void BSetRange(DiagInfo* diag, int32_t id, int32_t a, int32_t b, int32_t page);
void BSetPos(DiagInfo* diag, int32_t id, int32_t value);
int32_t BGetPos(DiagInfo* diag, int32_t id);
void BSetRadio(DiagInfo* diag, int32_t radioId);
int32_t BGetRadio(DiagInfo* diag, int32_t id);
void BSetCheck(DiagInfo* diag, int32_t id, int32_t state);
int32_t BGetCheck(DiagInfo* diag, int32_t id);
// Colour (0x00RRGGBB) and value of a "colorbox"; 0 when the control is missing.
int BSetColor(DiagInfo* diag, int32_t id, int32_t value, uint32_t colour);
// Value 0..1000 of a "propbox".
void BSetProp(DiagInfo* diag, int32_t id, int32_t value);

// The dialog's embedded display drawn into control id, made on first use;
// null when it cannot be made.
DisplayInfo* BDisplay(DiagInfo* diag, int32_t id);
// Releases the embedded display's buffer and record (CloseDiag).
void FreeEmbeddedDisplay(DiagInfo* diag);
// Prints one gadget to the log.
void DumpGadget(ControlInfo* gadget);

// Image buttons: made by the scan from "BMP%05ld%c" buttons; drawn normal or
// dimmed, tinted while selected (its radio chosen or its toggle set).
ImageGadget* MakeImageButton(DiagInfo* diag, win::HWND control, int32_t id, int32_t bitmapId);
void DrawImageButton(DiagInfo* diag, ImageGadget* gadget);
void RepaintImageButton(DiagInfo* diag, int32_t id);
// Every pixel of the bitmap (selected in dc) that differs from its top-left
// pixel becomes the channel-wise mean of the two, halves rounded down.
void DimBitmap(win::HDC dc, win::HBITMAP bitmap);
void FreeImageButton(ImageGadget* gadget);

// Painters of the custom controls.
void PaintColorBox(win::HDC dc, const win::RECT* rect, uint32_t colour);
void DrawFillText(win::HDC dc, const win::RECT* rect, const char* text, int32_t count);
// The part of rect (the inner rectangle) a value 0..1000 fills from its side
// (1 left, 2 bottom, 3 right, 4 top); returns the filled extent in pixels.
int32_t SplitPropBox(int32_t direction, int32_t value, const win::RECT* rect, win::RECT* filled, win::RECT* rest);
void FillPropBox(win::HDC dc, int32_t value, const win::RECT* filled, const win::RECT* rest);
// The window's size as a rectangle at 0, 0; with flag set right and bottom one less.
void GetWindowSize(win::HWND hwnd, win::RECT* rect, int flag);

} // namespace diag
