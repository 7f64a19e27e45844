// The dialog toolkit's core: every window of the program other than the display
// windows is a modeless dialog from the resources, opened into a caller-owned
// DiagInfo and driven by the caller's loop of WaitDiag calls.
#pragma once

#include <cstdint>

#include "ZandDiag/DisplayInfo.h"
#include "ZandDiag/WindowInfo.h"
#include "platform/Resources.h"
#include "platform/WinTypes.h"

namespace diag {

struct ListInfo;

// Event classes and the codes of the event protocol.
inline constexpr int32_t kEventNone = 0;
inline constexpr int32_t kEventMouseMove = 1;
inline constexpr int32_t kEventMouseButton = 2;
inline constexpr int32_t kEventKey = 3;
inline constexpr int32_t kCodeEscape = 0x1B11;
inline constexpr int32_t kCodeReturn = 0xA22;
inline constexpr int32_t kCodeDelete = 0x814;
inline constexpr int32_t kCodeHelp = 19;
// Every accelerator is a Control key: its event says that Control is down, so
// that the modifier state read from the events stays what the user holds.
inline constexpr int32_t kCodeAccelerator = 3;
inline constexpr int32_t kCodeLeftDown = 4, kCodeLeftUp = 64, kCodeRightDown = 1, kCodeRightUp = 16;
inline constexpr int32_t kCodeMiddleDown = 2, kCodeMiddleUp = 32;

using DialogProcedure = intptr_t (*)(win::HWND, win::UINT, win::WPARAM, win::LPARAM);

struct DiagInfo {
    DiagInfo* next;  // in the owner's list of open dialogs
    DiagInfo* previous;
    int32_t kind;        // 0
    int32_t size;        // sizeof(DiagInfo), set by OpenDiag
    int32_t textOffset;  // 0
    int32_t endOfLists;  // 0
    ProcInfo* procInfo;
    DisplayInfo* owner;
    DisplayInfo* embeddedDisplay;  // made by BDisplay
    ListInfo* const* listArguments;  // the lists OpenDiag still has to bind, while it runs
    int32_t listArgumentsLeft;
    win::HWND window;  // null when closed or when opening failed
    int32_t firstListId;
    int32_t resourceId;
    DialogProcedure dialogProcedure[2];
    int32_t eventClass;
    int32_t eventCode;
    int32_t command;
    int32_t cancelId;
    int32_t closeId;
    int32_t returnId;
    int32_t helpId;
    win::HWND toolbar;
    void* toolbarButtons;
    win::HBITMAP toolbarBitmap;
    int32_t widestIcon, highestIcon;
    int32_t toolbarIconCount;
    win::HWND statusBar;
    int32_t fillTextCount;
    int32_t* statusEdges;
    int32_t controlsBottom;  // client row below the controls: a view starts there
    int32_t mouseTracking;
    void* radioLeader;  // during the control scan
    int32_t mouseX, mouseY;
    int32_t baseUnitY, baseUnitX;
    int32_t radioGroupCounter;
    win::RECT clientRect;  // right after creation, then after every change of size
    win::HWND tooltips;    // the tips of the bitmap buttons, made with the first one
};

// The instance whose resources hold the templates, strings and icon 99, and the
// "ShortCuts" accelerators; set by the start-up.
void SetToolkitResources(win::HINSTANCE instance, win::HACCEL shortCuts);

// Opens the dialog of template resourceId into diag. lists holds one ListInfo
// per ListBox or ComboBox of the template, in template order; a template with
// more of them than listCount is reported with DiagWarning and the extra
// controls stay unbound. Nonzero when the window exists.
int OpenDiag(DisplayInfo* owner, DiagInfo* diag, int32_t resourceId, ListInfo* const* lists = nullptr,
             int32_t listCount = 0);
void CloseDiag(DiagInfo* diag);

// Takes one message of the thread's queue, turns it into an event and returns
// its command (0 for none); at a quit the close id.
int32_t WaitDiag(DiagInfo* diag);
// 0 at once when no message for the dialog is waiting, else WaitDiag.
int32_t PollDiag(DiagInfo* diag);
intptr_t DiagProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// Opens the help file (the program's path with its file name cut at the first
// '.' and ".hlp" appended) at the help context.
void DiagHelp(DiagInfo* diag, int32_t helpId);

// The stored event class or code, cleared by the call.
int32_t GetEventClass(DiagInfo* diag);
int32_t GetEventCode(DiagInfo* diag);
// Sets mouse-move reporting; returns the previous setting.
int32_t BTrackMouse(DiagInfo* diag, int32_t flag);
void GetMousePos(DiagInfo* diag, int32_t position[2]);
// Hook for view commands from an extra input device; there is none: 0.
int32_t PollViewInput(DiagInfo* diag, double* angle1, double* angle2);
void BRefresh();

} // namespace diag
